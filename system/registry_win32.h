// Registry values: reading and writing one value or one text, and reading
// every value of a key into objects that carry a value of any type (the
// CReg family).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

// One named registry value.
class CReg {
public:
    CReg(const std::string& name, DWORD type) : name_(name), type_(type) {}
    virtual ~CReg() {}
    CReg(const CReg&) = delete;
    CReg& operator=(const CReg&) = delete;
    virtual DWORD GetType() const { return type_; }
    virtual const std::string& GetName() const { return name_; }

private:
    std::string name_;
    DWORD type_;
};

// A value held by value (numbers) or by a pointer it does not own.
template <typename T>
class CRegBase : public CReg {
public:
    CRegBase(const std::string& name, DWORD type, T value) : CReg(name, type), value_(value) {}
    virtual T GetValue() const { return value_; }

protected:
    T value_;
};

// Data of a given size that the object owns and releases.
template <typename T>
class CRegBaseAutoDelete : public CRegBase<T> {
public:
    // Takes data allocated with new[].
    CRegBaseAutoDelete(const std::string& name, DWORD type, T data, DWORD size)
        : CRegBase<T>(name, type, data), size_(size)
    {
    }
    ~CRegBaseAutoDelete() override { FreeValue(); }
    virtual DWORD GetSize() const { return size_; }
    virtual void FreeValue()
    {
        delete[] this->value_;
        this->value_ = nullptr;
        size_ = 0;
    }

private:
    DWORD size_;
};

// Every value of one key, in the order the system enumerated them.
struct CRegKeyValues {
    HKEY Root = nullptr;
    std::string SubKey;
    std::vector<std::unique_ptr<CReg>> Values;
};

namespace CProcessUtil {

// Opens subKey for reading and reads one value into data (size in: room,
// out: the value's size). Answers the registry error code (0 = success).
LONG ReadRegistryValue(HKEY root, const char* subKey, const char* valueName, BYTE* data,
                       DWORD* size, DWORD* type);

// Creates or opens subKey and sets the value.
LONG WriteRegistryValue(HKEY root, const char* subKey, const char* valueName, const BYTE* data,
                        DWORD size, DWORD type);

// Reads a text value of any length: the default text when it cannot be
// read; REG_EXPAND_SZ values are expanded. A text stored without its NUL
// is read whole. type may be NULL.
LONG ReadRegistryString(HKEY root, const char* subKey, const char* valueName,
                        const char* defaultText, std::string& text, DWORD* type);

// Writes text as REG_SZ with its terminating NUL.
LONG WriteRegistryString(HKEY root, const char* subKey, const char* valueName, const char* text);

// Every value of a key; NULL when the key cannot be opened. Numbers of a
// size that does not fit their type are left out.
std::unique_ptr<CRegKeyValues> ReadRegistryKeyValues(HKEY root, const char* subKey);

}  // namespace CProcessUtil
