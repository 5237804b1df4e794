// The versions of the maker's modules linked into the program, by their class names, as the
// device report sends them ("versions").
#pragma once
#include <jansson.h>

#include <string>
#include <vector>

// A module class linked into the program and the version probes it answers (null: not answered).
struct ActiveUserModuleClass {
    const char* name;
    std::string (*getVersion)();
    std::string (*getSDKVersion)();
    std::string (*sdkVersion)();
    std::string (*version)();
};

class ActiveUserCollectVersion {
public:
    // The empty `versionsDic` and the table of module classes.
    ActiveUserCollectVersion();
    ~ActiveUserCollectVersion();
    ActiveUserCollectVersion(const ActiveUserCollectVersion&) = delete;
    ActiveUserCollectVersion& operator=(const ActiveUserCollectVersion&) = delete;

    // Fills `versionsDic` from every module of the table that is linked in, then the ad packages.
    void startCollector();
    void startCollectorExt();

    // module key -> version text (borrowed).
    const json_t* versionsDic() const { return versionsDic_; }
    // class name -> module key (borrowed).
    const json_t* moduleNameWithClass() const { return moduleNameWithClass_; }

    // The module classes linked into this program.
    static const std::vector<ActiveUserModuleClass>& linkedClasses();
    // The linked class of that name, or null.
    static const ActiveUserModuleClass* classNamed(const std::string& name);

private:
    json_t* versionsDic_;
    json_t* moduleNameWithClass_;
};
