/*
 * Keeps the resource registry. init builds a manager with its lock and two tables, add registers a
 * bundle file under an id, and the lookups copy or count records under the same lock. One table
 * maps a name to an id and the other maps the id to its owned record. Removing a resource frees
 * the record but leaves the name mapped to kRemoved, so adding that name again hands out a fresh
 * id. The package reader and the memory registry answer fixed values.
 */
#include "platform/ResourceManager.h"

#include <sys/stat.h>

#include <new>

#include "platform/RZ_helper.h"
#include "platform/RZ_sync.h"

ResourceManager* ResourceManager::init() {
    auto* m = new (std::nothrow) ResourceManager();
    if (m == nullptr) return nullptr;
    m->mutex_ = Mutex::init();
    m->resources_ = new (std::nothrow) std::map<std::string, uint32_t>();
    m->resInfos_ = new (std::nothrow) std::map<uint32_t, ResourceInformation*>();
    // If any part cannot be made, the rest is freed and null is returned. The destructor then
    // skips uninitialize, because one of the three is null.
    if (m->mutex_ == nullptr || m->resources_ == nullptr || m->resInfos_ == nullptr) {
        delete m;
        return nullptr;
    }
    return m;
}

ResourceManager::~ResourceManager() {
    // uninitialize locks mutex_ and walks both tables, so it runs only when init made all three.
    if (mutex_ && resources_ && resInfos_) uninitialize();
    delete resInfos_;
    delete resources_;
    delete mutex_;
}

int32_t ResourceManager::initialize(const char* packageName) {
    // The old resources are dropped first, even when the new package name is then not found.
    uninitialize();
    if (packageName == nullptr) {
        packagePath_.clear();
        return 1;
    }
    // An empty path from the lookup means the file was not found, and packagePath_ stays empty.
    packagePath_ = GetExistFullPathName(packageName, RZ_AREA_BUNDLE);
    return packagePath_.empty() ? 0 : 1;
}

void ResourceManager::uninitialize() {
    MutexLocker lock(mutex_);
    removeAll();
    resources_->clear();
    id_ = 0;
}

uint32_t ResourceManager::add(const char* name, uint64_t* size) {
    if (name == nullptr || size == nullptr) return 0;
    std::string path = GetExistFullPathName(name, RZ_AREA_BUNDLE);
    struct stat st;
    // A file is registered only if it resolves in the bundle and can be stat'ed; otherwise *size
    // is left untouched.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    *size = static_cast<uint64_t>(st.st_size);
    return add(name, path, false, *size, 0, 0);
}

uint32_t ResourceManager::add(const char* name, const std::string& path, bool packageResource, uint64_t size,
                              uint64_t offset, uint64_t length) {
    if (name == nullptr) return 0;
    // The whole registration holds the lock, so that no reader sees a record half filled.
    MutexLocker lock(mutex_);
    ResourceInformation* info = nullptr;
    uint32_t id = 0;
    bool fresh = false;
    auto known = resources_->find(name);
    // A name never seen, or one marked kRemoved, gets a new record and the next id. A live name
    // keeps its id and its record is overwritten in place. For example, add "a" gives 1, remove(1)
    // follows, and add "a" then gives 2.
    if (known == resources_->end() || known->second == kRemoved) {
        info = new ResourceInformation();
        id = getID();
        fresh = true;
    } else {
        id = known->second;
        auto it = resInfos_->find(id);
        // A name entry with no matching record gives 0 and registers nothing.
        if (it == resInfos_->end()) return 0;
        info = it->second;
    }
    info->setName(name);
    info->setPath(packageResource ? std::string() : path);
    info->setPackageResource(packageResource);
    info->setSize(size);
    info->setOffset(offset);
    info->setLength(length);
    // The tables take the new record only after it is filled, and still under the lock.
    if (fresh) {
        (*resources_)[name] = id;
        (*resInfos_)[id] = info;
    }
    return id;
}

uint32_t ResourceManager::getID() {
    // add already holds this lock when it calls here. Ids run from 1 to 0x7FFFFFFF and then wrap:
    // at 0x7FFFFFFF the next is 1, so neither 0 nor kRemoved is handed out.
    MutexLocker lock(mutex_);
    id_ = id_ + 1 > 0x7FFFFFFFu ? 1 : id_ + 1;
    return id_;
}

uint32_t ResourceManager::find(uint32_t id) {
    MutexLocker lock(mutex_);
    return resInfos_->count(id) ? id : 0;
}

std::optional<ResourceInformation> ResourceManager::findInformation(uint32_t id) {
    MutexLocker lock(mutex_);
    auto it = resInfos_->find(id);
    if (it == resInfos_->end()) return std::nullopt;
    return *it->second;
}

uint32_t ResourceManager::count() {
    MutexLocker lock(mutex_);
    return static_cast<uint32_t>(resInfos_->size());
}

int32_t ResourceManager::remove(uint32_t id) {
    MutexLocker lock(mutex_);
    auto it = resInfos_->find(id);
    if (it != resInfos_->end()) {
        (*resources_)[it->second->name()] = kRemoved;
        delete it->second;
        resInfos_->erase(it);
    }
    return 1;
}

void ResourceManager::removeAll() {
    MutexLocker lock(mutex_);
    // Every record is freed while the names stay listed as removed; uninitialize then clears the
    // names too.
    for (auto& [name, id] : *resources_) id = kRemoved;
    for (auto& [id, info] : *resInfos_) delete info;
    resInfos_->clear();
}

PackageDecoder* PackageDecoder::init() { return nullptr; }
PackageDecoder* PackageDecoder::getVersion(const char*) { return nullptr; }
int32_t PackageDecoder::initialize(const char*) { return 0; }
const uint8_t* PackageDecoder::getHeader(uint64_t*) { return nullptr; }
int32_t PackageDecoder::getItemInfo(uint64_t, uint64_t*) { return 0; }

MemoryManager* MemoryManager::init() {
    auto* m = new (std::nothrow) MemoryManager();
    if (m == nullptr) return nullptr;
    m->mutex_ = Mutex::init();
    m->memoryBlocks_ = new (std::nothrow) std::map<uint32_t, void*>();
    if (m->mutex_ == nullptr || m->memoryBlocks_ == nullptr) {
        delete m;
        return nullptr;
    }
    return m;
}

MemoryManager::~MemoryManager() {
    uninitialize();
    delete memoryBlocks_;
    delete mutex_;
}

int32_t MemoryManager::add(const void*, int32_t) { return 0; }
int32_t MemoryManager::find(uint32_t) { return 0; }
int32_t MemoryManager::count() { return 0; }
int32_t MemoryManager::remove(uint32_t) { return 0; }
