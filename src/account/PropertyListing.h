// An object's declared properties as a dictionary: a record that can list itself gives its
// property table (name and getter, in declared order) as a static propertyTable(); getters
// answer a new JSON reference, or null for a property without a value.
#pragma once
#include <jansson.h>

#include <vector>

template <class T>
struct PropertyListingEntry {
    const char* name;
    json_t* (*getter)(const T& object);
};

// A new dictionary of the properties that have values, under their names.
template <class T>
json_t* properties_aps(const T& object) {
    json_t* out = json_object();
    for (const PropertyListingEntry<T>& p : T::propertyTable()) {
        json_t* value = p.getter ? p.getter(object) : nullptr;
        if (value != nullptr) json_object_set_new(out, p.name, value);
    }
    return out;
}
