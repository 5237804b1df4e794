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

std::mutex g_mutex;
std::map<int, Entry> g_observers;  // by id, so in the order they were added
int g_next_id = 1;

}  // namespace

int notification_add_observer(const std::string& name, NotificationObserver observer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    const int id = g_next_id++;
    g_observers[id] = Entry{name, std::make_shared<NotificationObserver>(std::move(observer))};
    return id;
}

void notification_remove_observer(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observers.erase(id);
}

void notification_post(const std::string& name) {
    std::vector<std::pair<int, std::shared_ptr<NotificationObserver>>> targets;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (const auto& [id, entry] : g_observers)
            if (entry.name == name) targets.emplace_back(id, entry.observer);
    }
    for (const auto& [id, observer] : targets) {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_observers.count(id) == 0) continue;  // removed by an earlier observer
        }
        (*observer)(name);
    }
}

void notification_reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observers.clear();
}

}  // namespace host
