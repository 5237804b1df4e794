#include "host/host_notify.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace host {
namespace {

struct Entry {
    std::string name;
    std::shared_ptr<NotificationObserver> observer;
};

struct Registry {
    std::mutex mutex;
    std::map<int, Entry> observers;  // by id, so in the order they were added
    int next_id = 1;
};

// Made on first use and never destroyed: objects held in other files' statics (the hub's shared
// instance) remove their observers while the program exits, after a registry of static storage
// would already be gone.
Registry& registry() {
    static Registry* const r = new Registry;
    return *r;
}

}  // namespace

int notification_add_observer(const std::string& name, NotificationObserver observer) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    const int id = registry().next_id++;
    registry().observers[id] = Entry{name, std::make_shared<NotificationObserver>(std::move(observer))};
    return id;
}

void notification_remove_observer(int id) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().observers.erase(id);
}

void notification_post(const std::string& name) {
    std::vector<std::pair<int, std::shared_ptr<NotificationObserver>>> targets;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        for (const auto& [id, entry] : registry().observers)
            if (entry.name == name) targets.emplace_back(id, entry.observer);
    }
    for (const auto& [id, observer] : targets) {
        {
            std::lock_guard<std::mutex> lock(registry().mutex);
            if (registry().observers.count(id) == 0) continue;  // removed by an earlier observer
        }
        (*observer)(name);
    }
}

void notification_reset() {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().observers.clear();
}

}  // namespace host
