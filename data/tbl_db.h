#pragma once

// Base of every record kept on the device: its dirty flag.
class tbl_db {
public:
    virtual ~tbl_db() = default;

    // The record changed since it was last written.
    bool needsave() const { return needsave_; }
    void SetNeedsave(bool value) { needsave_ = value; }

private:
    bool needsave_ = false;
};
