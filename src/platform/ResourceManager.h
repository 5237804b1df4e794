// The resource manager: registers resource files of the application bundle under numeric ids
// and answers their information records, guarded by a recursive lock. A package file can be
// bound by name; its reader and the memory-block registry are empty shells (no package format
// exists).
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class Mutex;

// What the manager knows of one resource.
class ResourceInformation {
public:
    const std::string& name() const { return name_; }
    // Full path of the file; empty for a resource inside a package.
    const std::string& path() const { return path_; }
    bool isPackageResource() const { return packageResource_; }
    uint64_t size() const { return size_; }
    // Place of a package resource inside the package.
    uint64_t offset() const { return offset_; }
    uint64_t length() const { return length_; }

private:
    friend class ResourceManager;
    void setName(const std::string& name) { name_ = name; }
    void setPath(const std::string& path) { path_ = path; }
    void setPackageResource(bool package) { packageResource_ = package; }
    void setSize(uint64_t size) { size_ = size; }
    void setOffset(uint64_t offset) { offset_ = offset; }
    void setLength(uint64_t length) { length_ = length; }

    std::string name_;
    std::string path_;
    bool packageResource_ = false;
    uint64_t size_ = 0;
    uint64_t offset_ = 0;
    uint64_t length_ = 0;
};

class ResourceManager {
public:
    // A value of the name table marking a removed resource.
    static constexpr uint32_t kRemoved = 0xFFFFFFFFu;

    // A new manager, or null when its lock or tables cannot be made.
    static ResourceManager* init();
    // Removes everything and gives up the lock and the tables.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Empties the manager, then binds the package file of the bundle (a name beginning with "/"
    // is a full path), or none for null. 1 when bound (or null), 0 when the file is not found.
    int32_t initialize(const char* packageName);
    // Removes every resource and starts the ids again; the package stays bound.
    void uninitialize();
    // Registers a file of the bundle and writes its size; its id, or 0 for a missing argument or
    // file. The same name again gives the same id and updates its record.
    uint32_t add(const char* name, uint64_t* size);
    // The id when a record exists for it, else 0.
    uint32_t find(uint32_t id);
    // A copy of the record of an id, taken under the lock (a remove on another thread may free
    // the record itself at any time), or none.
    std::optional<ResourceInformation> findInformation(uint32_t id);
    uint32_t count();
    // Forgets the id's resource (its name counts as removed); always 1.
    int32_t remove(uint32_t id);
    void removeAll();
    const std::string& packagePath() const { return packagePath_; }

private:
    ResourceManager() = default;
    // Registers a resource found at path (a file of the bundle; ignored for a package resource).
    uint32_t add(const char* name, const std::string& path, bool packageResource, uint64_t size, uint64_t offset,
                 uint64_t length);
    uint32_t getID();

    Mutex* mutex_ = nullptr;
    std::map<std::string, uint32_t>* resources_ = nullptr;      // name -> id (kRemoved once removed)
    std::map<uint32_t, ResourceInformation*>* resInfos_ = nullptr;  // id -> record (owned)
    uint32_t id_ = 0;  // the last id handed out
    std::string packagePath_;
    uint32_t packageVersion_ = 0;
};

// The reader of a package file. No package format exists: nothing can create one.
class PackageDecoder {
public:
    // Always null.
    static PackageDecoder* init();
    // Null: the version of a package file.
    static PackageDecoder* getVersion(const char* path);
    int32_t initialize(const char* path);  // 0
    void uninitialize() {}
    const uint8_t* getHeader(uint64_t* length);                      // null
    int32_t getItemInfo(uint64_t index, uint64_t* offsetAndLength);  // 0
    const std::string& path() const { return path_; }
    uint64_t packageVersion() const { return packageVersion_; }
    uint64_t version() const { return version_; }
    uint64_t count() const { return count_; }
    uint64_t contentOffset() const { return contentOffset_; }

private:
    PackageDecoder() = default;
    std::string path_;
    uint64_t packageVersion_ = 0, version_ = 0, count_ = 0, headerLength_ = 0, contentOffset_ = 0;
};

// A registry of memory blocks; an empty shell.
class MemoryManager {
public:
    // A new registry, or null when its lock cannot be made.
    static MemoryManager* init();
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;
    int32_t initialize() { return 1; }
    void uninitialize() { removeAll(); }
    int32_t add(const void* block, int32_t initialize);  // 0
    int32_t find(uint32_t id);                            // 0
    int32_t count();                                      // 0
    int32_t remove(uint32_t id);                          // 0
    void removeAll() {}

private:
    MemoryManager() = default;
    Mutex* mutex_ = nullptr;
    std::map<uint32_t, void*>* memoryBlocks_ = nullptr;
};
