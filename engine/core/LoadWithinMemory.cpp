/*
 * Runs a load callback and turns std::bad_alloc into false plus a message; other exceptions pass
 * through.
 */
#include "core/LoadWithinMemory.h"

#include <new>

bool loadWithinMemory(const std::string& file, const std::function<void()>& load, std::string& error) {
    try {
        load();
        return true;
    } catch (const std::bad_alloc&) {
        error = "not enough memory to load " + file;
        return false;
    }
}
