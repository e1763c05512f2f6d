#pragma once
#include <QtGlobal>

#include <algorithm>
#include <memory>

// Records made in blocks that the records' pointers share (the aliasing form of shared_ptr):
// the tens of thousands of services or entries a settings folder holds cost a few allocations
// instead of one each. A block goes when the last of its records does. Blocks grow as records
// are made, never beyond the most the maker said it may ask for, so that few stay unused.
template <class T> class RecordBlocks {
public:
    explicit RecordBlocks(qsizetype most) : left_(most) {}

    std::shared_ptr<T> make() {
        if (used_ == size_) {
            size_ = std::max<qsizetype>(1, std::min(next_, left_));
            next_ *= 2;
            block_ = std::make_shared<T[]>(size_t(size_));
            used_ = 0;
        }
        --left_;
        return std::shared_ptr<T>(block_, &block_[used_++]);
    }

private:
    std::shared_ptr<T[]> block_;
    qsizetype used_ = 0;
    qsizetype size_ = 0;
    qsizetype next_ = 16;
    qsizetype left_;
};
