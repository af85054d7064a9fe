#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// How the streaming table reader (RecordSax) fills one kind of value in place: a text, a list of
// a kind it fills, or a record whose members it fills. Kinds it does not handle have none
// (SaxKindOf gives null) and are left to the tree reader.
class SaxKind {
public:
    enum class Shape { Text, List, Record };

    explicit SaxKind(Shape shape) : shape_(shape) {}
    virtual ~SaxKind() = default;
    SaxKind(const SaxKind&) = delete;
    SaxKind& operator=(const SaxKind&) = delete;

    Shape shape() const { return shape_; }

    // Text: stores the value's text.
    virtual void SetText(void*, std::string&&) const {}
    // List: appends a default element and gives its place; Element says how to fill it.
    virtual void* Append(void*) const { return nullptr; }
    virtual const SaxKind* Element() const { return nullptr; }
    // Record: the member called `key` (-1 when the record has none; `hint` is the index tried
    // first, as members mostly come in their declared order), its place and its kind.
    virtual int Member(std::string_view, int) const { return -1; }
    virtual void* MemberPlace(void*, int) const { return nullptr; }
    virtual const SaxKind* MemberKind(int) const { return nullptr; }

private:
    Shape shape_;
};

template <class T>
const SaxKind* SaxKindOf();

namespace sax_kind_detail {

class TextKind final : public SaxKind {
public:
    TextKind() : SaxKind(Shape::Text) {}
    void SetText(void* place, std::string&& text) const override { *static_cast<std::string*>(place) = std::move(text); }
};

template <class T>
class ListKind final : public SaxKind {
public:
    explicit ListKind(const SaxKind* element) : SaxKind(Shape::List), element_(element) {}
    void* Append(void* list) const override { return &static_cast<std::vector<T>*>(list)->emplace_back(); }
    const SaxKind* Element() const override { return element_; }

private:
    const SaxKind* element_;
};

// The members come from the record's Fields() table, asked for only when a value is read, so
// that building the tables never waits on one another.
template <class R>
class RecordKind final : public SaxKind {
public:
    RecordKind() : SaxKind(Shape::Record) {}
    int Member(std::string_view key, int hint) const override { return R::Fields().MemberIndex(key, hint); }
    void* MemberPlace(void* record, int member) const override {
        return R::Fields().MemberPlace(*static_cast<R*>(record), member);
    }
    const SaxKind* MemberKind(int member) const override { return R::Fields().MemberKind(member); }
};

template <class T>
struct Of {
    static const SaxKind* Get() {
        if constexpr (std::is_same_v<T, std::string>) {
            static const TextKind kind;
            return &kind;
        } else if constexpr (requires { T::Fields(); }) {
            static const RecordKind<T> kind;
            return &kind;
        } else {
            return nullptr;
        }
    }
};

template <class T>
struct Of<std::vector<T>> {
    static const SaxKind* Get() {
        static const SaxKind* element = SaxKindOf<T>();
        if (!element) return nullptr;
        static const ListKind<T> kind(element);
        return &kind;
    }
};

}  // namespace sax_kind_detail

template <class T>
const SaxKind* SaxKindOf() {
    return sax_kind_detail::Of<T>::Get();
}
