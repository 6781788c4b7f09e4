#pragma once
// The message of the exception being handled, for the error line a caught
// failure writes. Call it only inside a catch block.
#include <exception>
#include <string>

namespace platform {

inline std::string currentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace platform
