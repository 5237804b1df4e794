// fake_server: starts one of the tests' fake servers on 127.0.0.1 by hand, so that a run script
// that needs it can be played and looked at outside the tests. It writes the entries that point
// velmar at the server into HOME/settings.ini (and HOME/device.ini or HOME/Library where the
// play test sets the device or the store), as the play tests do, prints one line once it is
// ready, and runs until it is killed (SIGINT or SIGTERM end it cleanly, listing on standard error
// the requests it saw). The certificate of an HTTPS server's test CA is written into the home as
// HOME/fake_server_ca.pem, which ca_file names, so that the home still starts once the server has
// ended.
//
//   build-test/fake_server NAME --home HOME
//
// Entries of the files it writes that it does not set are kept; its own are replaced.
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_billing_server.h"
#include "support/fake_carrier.h"
#include "support/fake_gateway.h"
#include "support/fake_hub.h"
#include "support/fake_promo_server.h"
#include "support/fake_push_server.h"
#include "support/fake_shop.h"
#include "support/fake_social.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"

#if defined(__SANITIZE_ADDRESS__)
// As velmar's own: the options the tests run with.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

struct Fake {
    const char* name;
    const char* script;  // the run script it is made for ("" for none)
    const char* what;
};

const Fake kFakes[] = {
    {"hub", "hub_cloud_save.txt", "the hub over HTTPS: login page, login cookie, identity and cloud save"},
    {"social", "social_signin.txt", "the hub with its test page and the first social service's sign-in server"},
    {"photo", "photo_pick.txt", "the hub with a page that asks for pictures; library and camera granted"},
    {"shop", "shop_visit.txt", "the shop server: answers the first visit, then stays silent"},
    {"gems", "gem_purchase.txt", "the shop server, the billing log server and the store's products"},
    {"gateway", "terms_agree.txt", "the account gateway over HTTPS, asking for the terms once"},
    {"billing", "", "the billing log server over HTTPS"},
    {"push", "", "the push server over HTTPS"},
    {"promo", "", "the promotion server over HTTPS"},
    {"carrier", "", "the carrier save server (an empty file list)"},
};

void Usage(FILE* out) {
    std::fprintf(out, "usage: fake_server NAME --home HOME\n"
                      "Starts a fake server on 127.0.0.1, points HOME/settings.ini at it, prints one line when\n"
                      "it is ready and runs until killed. NAME is one of:\n");
    for (const Fake& f : kFakes)
        std::fprintf(out, "  %-8s %s%s%s\n", f.name, f.what, *f.script ? "; for tests/scripts/" : "", f.script);
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Writes the file whole or not at all: a reader sees the old file or the new one.
bool WriteAtomically(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.flush();
        if (!out) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// The trusted certificates the home's settings name are kept in the home itself: the server's own
// copy goes with the server, and a home that named it would no longer start. The entry then
// names HOME/fake_server_ca.pem (an absolute path, so that velmar may run from any folder).
bool KeepCaInHome(const std::string& home, Entries& entries) {
    for (auto& [key, value] : entries) {
        if (key != "ca_file" || value.empty()) continue;
        std::ifstream in(value, std::ios::binary);
        const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code error;
        const std::string kept = (std::filesystem::absolute(home, error) / "fake_server_ca.pem").lexically_normal();
        if (!in || pem.empty() || error || !WriteAtomically(kept, pem)) return false;
        value = kept;
    }
    return true;
}

// Writes the entries into a key = value file, keeping its other lines; replaced atomically.
bool MergeKeyFile(const std::string& path, const Entries& entries) {
    std::vector<std::string> kept;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            const std::string key = eq == std::string::npos ? "" : Trim(line.substr(0, eq));
            bool ours = false;
            for (const auto& e : entries) ours = ours || (!key.empty() && key == e.first && Trim(line)[0] != '#');
            if (!ours) kept.push_back(line);
        }
    }
    std::ostringstream text;
    for (const std::string& line : kept) text << line << "\n";
    for (const auto& e : entries) text << e.first << " = " << e.second << "\n";
    return WriteAtomically(path, text.str());
}

std::string SourceDir() {
    const char* source = std::getenv("VELMAR_SOURCE_DIR");
    return source != nullptr ? source : VELMAR_SOURCE_DIR_DEFAULT;
}

// The settings that send the hub's hosts to the fake hub and trust its CA.
Entries HubEntries(const testsupport::FakeHubServer& hub, const std::string& ca_file) {
    std::string remap;
    for (const std::string& name : testsupport::FakeHubServer::host_names())
        remap += (remap.empty() ? "" : ",") + name + "=127.0.0.1:" + std::to_string(hub.port());
    return {{"hub_domain", testsupport::kFakeHubDomain},
            {"hub_main_domain", testsupport::kFakeHubMainDomain},
            {"ca_file", ca_file},
            {"http_host_remap", remap}};
}

// Everything one fake keeps alive while it runs.
struct Running {
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::TestCa> ca;
    std::unique_ptr<testsupport::FakeHubServer> hub;
    std::unique_ptr<testsupport::FakeHubGame> game;
    std::unique_ptr<testsupport::FakeSocialServer> social;
    std::unique_ptr<testsupport::FakeShop> shop;
    std::unique_ptr<testsupport::FakeBillingServer> billing;
    std::unique_ptr<testsupport::FakeGateway> gateway;
    std::unique_ptr<testsupport::FakePushServer> push;
    std::unique_ptr<testsupport::FakePromoServer> promo;
    std::unique_ptr<testsupport::FakeCarrier> carrier;
    Entries settings;
    Entries device;
    std::string where;  // "127.0.0.1:port" of the main server
};

// A fresh test CA whose certificate file lives as long as the run.
std::string StartCa(Running& r) {
    r.ca = std::make_unique<testsupport::TestCa>();
    r.dir.write("ca.pem", r.ca->certificate_pem());
    return r.dir.file("ca.pem");
}

void StartHub(Running& r) {
    const std::string ca_file = StartCa(r);
    r.hub = std::make_unique<testsupport::FakeHubServer>(r.ca.get());
    r.hub->serve_pages();
    r.settings = HubEntries(*r.hub, ca_file);
    r.where = "127.0.0.1:" + std::to_string(r.hub->port());
}

// The hub's test pages in its look: a heading band, the words, the links as buttons.
std::string HubTestPage(const std::string& title, const std::string& words,
                        const std::vector<std::pair<std::string, std::string>>& links, const std::string& script = "") {
    using Hub = testsupport::FakeHubServer;
    std::string html = std::string("<html><body><h1 style=\"") + Hub::kHubBandStyle + "\">" + title + "</h1>";
    html += "<p>" + words + "</p>";
    for (size_t i = 0; i < links.size(); ++i) {
        html += std::string(i > 0 ? " " : "") + "<a style=\"" + Hub::kHubButtonStyle + "\" href=\"";
        html += links[i].second + "\">" + links[i].first + "</a>";
    }
    return html + script + "</body></html>";
}

std::string PhotoPage() {
    return HubTestPage("Profile picture", "Choose a picture from your gallery or take one with the camera.",
                       {{"Gallery", "nrvhub://getpicture?type=gallery"}, {"Camera", "nrvhub://getpicture?type=camera"}},
                       "<script>window.native = {getPictureCallback: function (p) {}};</script>");
}

std::string SocialPage() {
    return HubTestPage("Play with friends",
                       "Link your social account to find friends who play and share your progress with them.",
                       {{"Sign in", "nrvhub://social/request_user_token?service=facebook"}});
}

testsupport::ShopCatalogue Catalogue(uint32_t confirm_balance) {
    testsupport::ShopCatalogue c;
    c.balance = 240;
    c.confirmBalance = confirm_balance;
    // A store with a full first tab, as the scripts play it: the first row is the one they buy; a
// name on each of the store's five tabs.
    c.groups = {testsupport::ShopGroup{1, "Weapons",
                                       {{501, 7, 1, 30, "A short blade."},
                                        {502, 18, 1, 80, "A heavier blade of good iron."},
                                        {503, 14, 1, 60, "A bow for the hunt."},
                                        {504, 17, 1, 50, "A tall shield."},
                                        {505, 15, 1, 90, "Armour of iron rings."}}},
                testsupport::ShopGroup{2, "Potions",
                                       {{511, 5, 5, 10, "Five red potions."},
                                        {512, 45, 5, 12, "Five blue potions."},
                                        {513, 347, 1, 40, "Brings a fallen companion back."}}},
                testsupport::ShopGroup{3, "Armour",
                                       {{521, 15, 1, 70, "Rings of iron over leather."},
                                        {522, 16, 1, 60, "A helmet of good steel."}}},
                testsupport::ShopGroup{4, "Scrolls",
                                       {{531, 23, 1, 25, "Raises a weapon's enchant level."},
                                        {532, 24, 1, 25, "Raises an armour's enchant level."}}},
                testsupport::ShopGroup{5, "Extras",
                                       {{541, 811, 3, 15, "Three dice to roll new stats."},
                                        {542, 46, 2, 20, "Two horns that rally the party."}}}};
    return c;
}

// Starts the named fake and fills in the entries it needs; false for an unknown name.
bool Start(const std::string& name, const std::string& home, Running& r) {
    if (name == "hub") {
        StartHub(r);
        r.hub->set_login_user("u-31337", "d-20231114", "s-5f2e9a", "email");
        r.game = std::make_unique<testsupport::FakeHubGame>(*r.hub);
    } else if (name == "social") {
        StartHub(r);
        r.hub->page("social_test", SocialPage());
        r.social = std::make_unique<testsupport::FakeSocialServer>(*r.ca);
        r.social->set_authorize(testsupport::FakeSocialServer::Authorize::kWait);
        r.social->set_token("T-play-1");
        r.settings.push_back({"social1_host", r.social->host_port()});
        r.settings.push_back({"social1_app_installed", "0"});
        r.device.push_back({"system_version", "8.4"});
    } else if (name == "photo") {
        StartHub(r);
        r.hub->page("photo", PhotoPage());
        r.settings.push_back({"photo_library_status", "3"});
        r.settings.push_back({"camera_status", "3"});
    } else if (name == "shop" || name == "gems") {
        r.shop = std::make_unique<testsupport::FakeShop>(Catalogue(name == "gems" ? 260 : 500));
        if (name == "shop") {
            // From the second visit on the server reads and never answers.
            r.shop->SetHook([](const testsupport::ShopPacket& request, testsupport::ShopAction*) {
                return request.connection >= 2;
            });
        }
        r.settings = {{"shop_host", "127.0.0.1"}, {"shop_port", std::to_string(r.shop->port())}};
        r.where = "127.0.0.1:" + std::to_string(r.shop->port());
        if (name == "gems") {
            r.billing = std::make_unique<testsupport::FakeBillingServer>(true);
            r.settings.push_back({"ca_file", r.billing->ca_file()});
            r.settings.push_back({"billing_host_live", r.billing->host_port()});
            std::error_code error;
            std::filesystem::create_directories(home + "/Library", error);
            std::filesystem::copy_file(SourceDir() + "/data/store/StoreProducts.json", home + "/Library/StoreProducts.json",
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) {
                std::fprintf(stderr, "fake_server: cannot copy the store's products into %s/Library: %s\n", home.c_str(),
                             error.message().c_str());
                return false;
            }
        }
    } else if (name == "gateway") {
        r.gateway = std::make_unique<testsupport::FakeGateway>(true);
        testsupport::AnswerAsTermsGateway(*r.gateway);
        r.settings = {{"account_gateway_live", r.gateway->host_port()}, {"ca_file", r.gateway->ca_file()}};
        r.where = r.gateway->host_port();
    } else if (name == "billing") {
        r.billing = std::make_unique<testsupport::FakeBillingServer>(true);
        r.settings = {{"billing_host_live", r.billing->host_port()}, {"ca_file", r.billing->ca_file()}};
        r.where = r.billing->host_port();
    } else if (name == "push") {
        r.push = std::make_unique<testsupport::FakePushServer>(true);
        r.settings = {{"push_host_live", r.push->host_port()}, {"ca_file", r.push->ca_file()}};
        r.where = r.push->host_port();
    } else if (name == "promo") {
        r.promo = std::make_unique<testsupport::FakePromoServer>(true);
        r.settings = {{"promo_host_live", r.promo->host_port()}, {"ca_file", r.promo->ca_file()}};
        r.where = r.promo->host_port();
    } else if (name == "carrier") {
        r.carrier = std::make_unique<testsupport::FakeCarrier>(
            [](const testsupport::DspRequest& request, int) { return testsupport::StandardCarrierReply(request, {}); });
        r.settings = {{"carrier_server", "127.0.0.1"}, {"carrier_port", std::to_string(r.carrier->port())}};
        r.where = "127.0.0.1:" + std::to_string(r.carrier->port());
    } else {
        return false;
    }
    return true;
}

// What the server saw, on standard error when it ends: one line a request.
void Summary(const Running& r) {
    auto line = [](const char* who, const std::string& what) { std::fprintf(stderr, "fake_server: %s %s\n", who, what.c_str()); };
    if (r.hub)
        for (const testsupport::HubExchange& e : r.hub->requests()) line("hub", e.method + " /" + e.path);
    if (r.social)
        for (const testsupport::HttpExchange& e : r.social->requests()) line("social", e.method + " " + e.path());
    if (r.shop)
        for (const testsupport::ShopPacket& p : r.shop->packets())
            line("shop", "connection " + std::to_string(p.connection) + " command " + std::to_string(p.command));
    if (r.billing)
        for (const testsupport::HttpExchange& e : r.billing->requests()) line("billing", e.method + " " + e.path());
    if (r.gateway)
        for (const testsupport::FakeGateway::Request& q : r.gateway->requests()) line("gateway", "api " + q.api);
    if (r.push)
        for (const testsupport::FakePushServer::Request& q : r.push->requests())
            line("push", q.exchange.method + " " + q.exchange.path());
    if (r.promo)
        for (const testsupport::FakePromoServer::Request& q : r.promo->requests())
            line("promo", q.exchange.method + " " + q.exchange.path());
    if (r.carrier)
        for (const auto& [connection, request] : r.carrier->requests())
            line("carrier", "connection " + std::to_string(connection) + " " + request.specifier);
}

}  // namespace

int main(int argc, char** argv) {
    std::string name, home;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        }
        if (arg == "--home" && i + 1 < argc) {
            home = argv[++i];
        } else if (name.empty() && !arg.empty() && arg[0] != '-') {
            name = arg;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    if (name.empty() || home.empty()) {
        Usage(stderr);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(home, error);
    if (error || !std::filesystem::is_directory(home)) {
        std::fprintf(stderr, "fake_server: cannot make the home folder %s\n", home.c_str());
        return 1;
    }

    // The servers' threads never take the signals; main waits for them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    auto running = std::make_unique<Running>();
    if (!Start(name, home, *running)) {
        if (std::none_of(std::begin(kFakes), std::end(kFakes), [&](const Fake& f) { return name == f.name; })) {
            std::fprintf(stderr, "fake_server: no fake server named '%s'\n", name.c_str());
            Usage(stderr);
            return 2;
        }
        return 1;
    }
    if (!KeepCaInHome(home, running->settings) || !MergeKeyFile(home + "/settings.ini", running->settings) ||
        (!running->device.empty() && !MergeKeyFile(home + "/device.ini", running->device))) {
        std::fprintf(stderr, "fake_server: cannot write the settings of %s\n", home.c_str());
        return 1;
    }
    std::printf("fake_server: %s ready on %s; %s/settings.ini points at it\n", name.c_str(), running->where.c_str(),
                home.c_str());
    std::fflush(stdout);

    int signal_number = 0;
    sigwait(&stop, &signal_number);
    Summary(*running);
    running.reset();
    return 0;
}
