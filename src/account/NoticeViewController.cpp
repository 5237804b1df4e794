/*
 * Makes a controller that only records the nib name; the bundle argument is ignored.
 */
#include "account/NoticeViewController.h"

std::shared_ptr<NoticeViewController> NoticeViewController::initWithNibName(
    const std::string& nibName, const std::optional<host::ResourceBundle>&) {
    auto c = std::make_shared<NoticeViewController>();
    c->nibName_ = nibName;
    return c;
}
