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

// The table outlives every object that may still remove its observer at exit (the hub's shared
// object among them): it is made on first use and never destroyed.
struct Table {
    std::mutex mutex;
    std::map<int, Entry> observers;  // by id, so in the order they were added
    int next_id = 1;
};
Table& table() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

int notification_add_observer(const std::string& name, NotificationObserver observer) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const int id = t.next_id++;
    t.observers[id] = Entry{name, std::make_shared<NotificationObserver>(std::move(observer))};
    return id;
}

void notification_remove_observer(int id) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.observers.erase(id);
}

void notification_post(const std::string& name) {
    Table& t = table();
    std::vector<std::pair<int, std::shared_ptr<NotificationObserver>>> targets;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        for (const auto& [id, entry] : t.observers)
            if (entry.name == name) targets.emplace_back(id, entry.observer);
    }
    for (const auto& [id, observer] : targets) {
        {
            std::lock_guard<std::mutex> lock(t.mutex);
            if (t.observers.count(id) == 0) continue;  // removed by an earlier observer
        }
        (*observer)(name);
    }
}

void notification_reset() {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.observers.clear();
}

}  // namespace host
