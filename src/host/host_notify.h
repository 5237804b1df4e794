// The notification centre: observers registered by name; a post calls every observer of its
// name on the posting thread, in the order they were added, before it returns.
#pragma once
#include <functional>
#include <string>

namespace host {

using NotificationObserver = std::function<void(const std::string& name)>;

// Adds an observer of the name; returns its id for removal (never 0).
int notification_add_observer(const std::string& name, NotificationObserver observer);
void notification_remove_observer(int id);
// Calls the observers of the name; any thread. An observer may add or remove observers: the
// post calls those that were registered when it began and are still registered.
void notification_post(const std::string& name);
// Drops every observer (tests).
void notification_reset();

}  // namespace host
