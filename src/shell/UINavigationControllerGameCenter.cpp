#include "shell/UINavigationControllerGameCenter.h"

std::shared_ptr<UINavigationControllerGameCenter> UINavigationControllerGameCenter::create() {
    auto c = std::make_shared<UINavigationControllerGameCenter>();
    c->self_ = c;
    return c;
}

void UINavigationControllerGameCenter::finish() {
    // The last reference may be the one given up here: it goes after the dismissal.
    std::shared_ptr<UINavigationControllerGameCenter> keep = std::move(self_);
    self_.reset();
    dismiss(true, nullptr);
}
