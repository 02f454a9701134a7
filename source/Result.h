#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

enum class ErrorKind
{
    CannotOpen,     // missing, or no access
    NotRegularFile, // a folder, a pipe or a device where a regular file is wanted
    TooLarge,       // a file above the caller's limit, a text the bytes would become that is
                    // longer than its limit, or more than memory can hold
    ReadFailed,
    CannotCreate,
    WriteFailed,
    InvalidArgument, // a value given by the user that does not fit
};

// Why a step failed: its kind, the system's error number when the system said why (0 when it
// did not), and what failed, in the words a message needs: the path of the file as it was
// given (empty for the standard streams), or the whole text of an invalid argument's message.
struct Error
{
    ErrorKind kind;
    int systemError = 0;
    std::string subject = {};
};

// The value a step gives, or why it failed.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }

    // Only for a result that is ok(); the program ends on any other.
    const T& value() const& { return *Checked(std::get_if<T>(&m_state)); }
    T& value() & { return *Checked(std::get_if<T>(&m_state)); }
    T&& value() && { return std::move(*Checked(std::get_if<T>(&m_state))); }

    // Only for a result that is not ok(); the program ends on any other.
    const Error& error() const { return *Checked(std::get_if<Error>(&m_state)); }

private:
    template <typename P> static P* Checked(P* p)
    {
        if (p == nullptr)
            std::abort();
        return p;
    }

    std::variant<T, Error> m_state;
};

// A step that gives nothing but success or why it failed; `return {};` is success.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }

    // Only for a result that is not ok(); the program ends on any other.
    const Error& error() const
    {
        if (!m_error)
            std::abort();
        return *m_error;
    }

private:
    std::optional<Error> m_error;
};

// The system's words for the error number, or the kind's own where the system gave none:
// "No such file or directory", "not a regular file".
std::string DescribeReason(const Error& error);
