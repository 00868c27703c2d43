// CScopedValue: gives a variable another value for the lifetime of the object and puts the old one back,
// however the scope is left (the reader's many early returns).
#pragma once

template <class T>
class CScopedValue {
public:
    CScopedValue(T& place, T value) : place_(place), saved_(place) { place_ = value; }
    ~CScopedValue() { place_ = saved_; }
    CScopedValue(const CScopedValue&) = delete;
    CScopedValue& operator=(const CScopedValue&) = delete;

private:
    T& place_;
    T saved_;
};
