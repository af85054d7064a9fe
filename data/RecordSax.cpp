/*
 * Turns nlohmann's parse events into writes through SaxKind, keeping a stack of the lists and
 * records now open. A value asks Next for its place; a scalar is then set in Text, while Open
 * pushes a frame that Close pops. Inside a record, key has to come first, as it leaves the member
 * index that Next uses up. A handler that returns false stops the parse, and Read returns false
 * too.
 */
#include "data/RecordSax.h"

#include <nlohmann/json.hpp>

#include "core/CFunc.h"
#include "engine/system/BoundedJson.h"

bool RecordSax::Read(std::string_view text, const SaxKind* root, void* place) {
    if (!root || root->shape() == SaxKind::Shape::Text) return false;
    RecordSax sax(root, place);
    try {
        return nlohmann::json::sax_parse(text.begin(), text.end(), &sax) && sax.rootTaken_ && sax.stack_.empty();
    } catch (const nlohmann::json::exception&) {
        // Other exceptions, such as std::bad_alloc, still reach the caller.
        return false;
    }
}

RecordSax::Route RecordSax::Next(const SaxKind*& kind, void*& place) {
    if (stack_.empty()) {
        if (rootTaken_) return Route::Fail;
        rootTaken_ = true;
        kind = root_;
        place = rootPlace_;
        return Route::Fill;
    }
    Frame& top = stack_.back();
    if (top.kind->shape() == SaxKind::Shape::List) {
        kind = top.kind->Element();
        // Growing a list may move its elements, but no open frame points into them here: the list
        // is on top, so its earlier elements are closed.
        place = top.kind->Append(top.place);
        return Route::Fill;
    }
    const int member = top.member;
    // One key serves one value. kSkip is negative too, so it has to be tested before the general
    // check below.
    top.member = -1;
    if (member == kSkip) return Route::Skip;
    if (member < 0) return Route::Fail;
    kind = top.kind->MemberKind(member);
    if (!kind) return Route::Fail;
    place = top.kind->MemberPlace(top.place, member);
    return Route::Fill;
}

// The same value cap as the tree reader's.
bool RecordSax::Count() { return ++values_ <= engine::BoundedJson::kMaxValues; }

bool RecordSax::Text(std::string&& text) {
    if (!Count()) return false;
    // Counted before this test, so values inside skipped members use up the cap as well.
    if (skipDepth_ > 0) return true;
    const SaxKind* kind = nullptr;
    void* place = nullptr;
    const Route route = Next(kind, place);
    if (route == Route::Skip) return true;
    // A scalar at the top is no table.
    if (route == Route::Fail || stack_.empty() || kind->shape() != SaxKind::Shape::Text) return false;
    kind->SetText(place, std::move(text));
    return true;
}

bool RecordSax::Open(SaxKind::Shape shape) {
    if (!Count() || ++depth_ > engine::BoundedJson::kMaxDepth) return false;
    if (skipDepth_ > 0) {
        ++skipDepth_;
        return true;
    }
    const SaxKind* kind = nullptr;
    void* place = nullptr;
    const Route route = Next(kind, place);
    if (route == Route::Skip) {
        // With "x" unknown in {"x":[[1],2]}, the outer list sets 1, the inner one makes it 2, and
        // their ends bring it back to 0. Nothing is pushed, so the record stays on top for its
        // next key.
        skipDepth_ = 1;
        return true;
    }
    if (route == Route::Fail || kind->shape() != shape) return false;
    stack_.push_back(Frame{kind, place});
    return true;
}

bool RecordSax::Close() {
    --depth_;
    if (skipDepth_ > 0) {
        --skipDepth_;
        return true;
    }
    if (stack_.empty()) return false;
    stack_.pop_back();
    return true;
}

bool RecordSax::null() {
    if (!Count()) return false;
    if (skipDepth_ > 0) return true;
    const SaxKind* kind = nullptr;
    void* place = nullptr;
    // Null keeps what is there (a list element is still added, as a default one).
    const Route route = Next(kind, place);
    // Next has already used up the pending member or added the list element. A null at the top
    // fails because no frame is open.
    return route != Route::Fail && !stack_.empty();
}

bool RecordSax::boolean(bool value) { return Text(value ? "true" : "false"); }
bool RecordSax::number_integer(std::int64_t value) { return Text(std::to_string(value)); }
bool RecordSax::number_unsigned(std::uint64_t value) { return Text(std::to_string(value)); }
bool RecordSax::number_float(double value, const std::string&) { return Text(CFunc::NumberText(value)); }
bool RecordSax::string(std::string& value) { return Text(std::move(value)); }
bool RecordSax::start_object(std::size_t) { return Open(SaxKind::Shape::Record); }
bool RecordSax::start_array(std::size_t) { return Open(SaxKind::Shape::List); }
bool RecordSax::end_object() { return Close(); }
bool RecordSax::end_array() { return Close(); }

bool RecordSax::key(std::string& name) {
    if (skipDepth_ > 0) return true;
    if (stack_.empty()) return false;
    Frame& top = stack_.back();
    const int member = top.kind->Member(name, top.hint);
    if (member < 0) {
        top.member = kSkip;
        return true;
    }
    // A member given twice: the tree reader keeps only the last, which a stream cannot undo.
    if (member >= 64 || (top.seen >> member & 1u) != 0) return false;
    // One bit per member, so index 63 is the last that fits; a higher one has failed above.
    top.seen |= std::uint64_t{1} << member;
    top.member = member;
    // After member 3 the hint is 4, so keys in table order match at the first try.
    top.hint = member + 1;
    return true;
}
