#pragma once
// An owning array of pointers: every model collection (children, operations,
// maintenance systems, report parameters) is one.
#include <vector>

namespace rel {

template <typename T>
class relPointerList : public std::vector<T> {
public:
    relPointerList() = default;
    relPointerList(const relPointerList &) = delete;
    relPointerList &operator=(const relPointerList &) = delete;
    ~relPointerList() { Clear(); }

    /// Bounds-checked access; throws std::out_of_range outside 0..size-1.
    T Item(int pos) const
    {
        if (pos < 0) return std::vector<T>::at(static_cast<std::size_t>(-1));
        return std::vector<T>::at(static_cast<std::size_t>(pos));
    }

    /// Destroys every non-null pointee from the first on, then empties the list.
    void Clear()
    {
        for (T p : *this) delete p;
        std::vector<T>::clear();
    }

    /// Destroys the pointee at pos and removes it from the list.
    void Delete(std::size_t pos)
    {
        delete (*this)[pos];
        this->erase(this->begin() + static_cast<std::ptrdiff_t>(pos));
    }
};

}  // namespace rel
