// Owning heap list used inside entities: a pointer and a count, so an entity holding it stays valid
// when its bytes are moved (nothing points into the entity itself).
#pragma once

#include <algorithm>
#include <cstdint>

namespace krsge {

template <class T> class GeBuffer {
public:
    GeBuffer() = default;
    GeBuffer(const T* data, int count) { assign(data, count); }
    GeBuffer(const GeBuffer& other) { assign(other.mData, other.mCount); }
    GeBuffer& operator=(const GeBuffer& other) {
        if (this != &other)
            assign(other.mData, other.mCount);
        return *this;
    }
    ~GeBuffer() { delete[] mData; }

    // Copies `count` elements (the old list is kept until the copy succeeded).
    void assign(const T* data, int count) {
        T* fresh = count > 0 ? new T[count] : nullptr;
        if (count > 0)
            std::copy(data, data + count, fresh);
        delete[] mData;
        mData = fresh;
        mCount = count > 0 ? count : 0;
    }
    void clear() { assign(nullptr, 0); }

    int size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    const T* data() const { return mData; }
    T* data() { return mData; }
    const T& operator[](int i) const { return mData[i]; }
    T& operator[](int i) { return mData[i]; }
    const T* begin() const { return mData; }
    const T* end() const { return mData + mCount; }

private:
    T* mData = nullptr;
    std::int32_t mCount = 0;
};

} // namespace krsge
