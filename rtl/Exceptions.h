// The exception classes of the class library that callers catch by type: a message text in CP932.
#pragma once
#include <exception>
#include "rtl/AnsiString.h"

class Exception : public std::exception {
public:
    explicit Exception(const AnsiString& msg) : Message(msg) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

// A text that does not convert to the number asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A floating-point result beyond the range of a double (FloatOverflow.h raises it).
class EOverflow : public Exception {
public:
    using Exception::Exception;
};
