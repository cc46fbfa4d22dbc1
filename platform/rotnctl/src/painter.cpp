// The platform's painter: a nesting count of manual drawing and the geometry drawn by hand meanwhile.
#include "IKrPainter.h"

namespace {

class Painter final : public IKrPainter {
public:
    HRESULT beginManualDraw(HWND window) override {
        // Only the outermost begin starts a new drawing; a nested one keeps what is already drawn.
        if (m_nDepth++ == 0)
            m_drawn.RemoveAll();
        m_window = window;
        return S_OK;
    }
    HRESULT endManualDraw() override {
        // An end without a begin is answered with S_FALSE, which keeps the depth from going below
        // 0.
        if (m_nDepth == 0)
            return S_FALSE;
        // The drawn geometry outlives the last end, until clearHandDrawing or the next outermost
        // begin.
        if (--m_nDepth == 0)
            m_window = nullptr;
        return S_OK;
    }
    bool isManualDrawing() const override { return m_nDepth > 0; }
    HRESULT drawByHand(const KrsEntityGeometry& geometry) override {
        if (m_nDepth == 0)
            return E_FAIL;
        m_drawn.Add(geometry);
        return S_OK;
    }
    void clearHandDrawing() override { m_drawn.RemoveAll(); }
    // Appends to the caller's array without emptying it.
    void collectHandDrawing(krsGeomEntArray& geometry) const override {
        for (int i = 0; i < m_drawn.GetSize(); ++i)
            geometry.Add(m_drawn[i]);
    }

private:
    int m_nDepth = 0;
    HWND m_window = nullptr;
    krsGeomEntArray m_drawn;
};

} // namespace

IKrPainter* KrGetPainter() {
    static Painter painter;
    return &painter;
}
