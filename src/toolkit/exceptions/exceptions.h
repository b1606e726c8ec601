// The error kinds that the toolkit and the station raise. An error that
// escapes an event handler ends up in Application::HandleException.
#pragma once

#include <stdexcept>
#include <string>

namespace tk {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Silent abort: dropped by the application without a word.
class EAbort : public Exception {
public:
    using Exception::Exception;
};

// A resource (such as a form description) is missing from the program.
class EResNotFound : public Exception {
public:
    using Exception::Exception;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A form description that cannot be read or applied.
class EFormDescriptionError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace tk
