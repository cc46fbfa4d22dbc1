// PIPE: a platform type with a host class of its own (the gate's RegisterNativeClass gives it one
// from the class slot pool, DXF name "...PIPE") and with filed properties, put into the drawing through
// the active document's addObject. PIPES lists the pipes the platform holds, as read from the drawing.
#include "pipe_entity.h"
#include "pipe_features.h"
#include "sample_db_entity.h"

#include "IKrObjects/IKrContext.h"
#include "IKrObjects/IKrDocument.h"
#include "IKrObjects/IKrNativeGate.h"
#include "IKrObjects/IKrObjManager.h"
#include "IKrObjects/IKrObjects.h"
#include "IKrObjects/IKrsStream.h"
#include "KRSTypes/krsCmd.h"
#include "KRSVariant.h"
#include "KrTypGlobals.h"
#include "host_api.h"
#include "result_text.h"

#include <algorithm>
#include <vector>

namespace {

// {8C2D4E61-3B7A-4F19-A0D5-7E2B9C4F1A36}
constexpr GUID kPipeType{0x8C2D4E61, 0x3B7A, 0x4F19, {0xA0, 0xD5, 0x7E, 0x2B, 0x9C, 0x4F, 0x1A, 0x36}};
// Written first in the stream and tested first by read, which refuses any other number. A change
// in the order or type of the streamed fields needs a new number here and a branch for it in read.
constexpr int32_t kStreamVersion = 1;
constexpr uint32_t kPipeColour = 0xFF0000; // blue

void print(const wchar_t* text) {
    if (IKrContext* context = gpKrContext)
        context->PrintMessage(text, 0);
}

// The pipe's drawing; an edit click on the pipe says where it came.
class CPipeView final : public IKrEntity {
public:
    HRESULT onEdit(const KrGePoint3d& point, int32_t mode) override {
        KrsStringW text;
        text.Format(L"Pipe edited at (%g,%g), mode %d.", point.x, point.y, mode);
        print(text);
        return S_OK;
    }
};

class CPipeObject;
// The pointers hold no reference. The constructor adds a pipe and the destructor removes it, so a
// pipe counts from the moment it is made, even before a drawing takes it.
std::vector<CPipeObject*> gPipes; // the pipes alive, in the order they were made

// A straight pipe: its two ends, diameter, number of segments, insulation, material and a tag number.
// All of it is in its stream; all but the tag (an unsigned number, which DXF does not carry) is also a
// filed property.
class CPipeObject final : public CSampleDbEntity, public PipeFeatures {
public:
    // The view must be in m_pStdGeometry before its first reference is released and before
    // rebuild, which writes into it.
    CPipeObject() {
        auto* view = new CPipeView;
        m_pStdGeometry = view;
        view->Release();
        rebuild();
        gPipes.push_back(this);
    }
    ~CPipeObject() override { gPipes.erase(std::remove(gPipes.begin(), gPipes.end(), this), gPipes.end()); }
    const IID& getIID() override { return kPipeType; }
    // The arrowhead and feature interfaces are tried first; any other id, the pipe's own included,
    // goes to the base class.
    HRESULT QueryInterface(REFIID id, void** out) override {
        return queryFeatures(id, out) ? S_OK : CSampleDbEntity::QueryInterface(id, out);
    }

    // Fills in a new pipe and derives its segments and tag; pipeCommand calls it before the pipe
    // is added.
    void set(const KrGePoint3d& start, const KrGePoint3d& end, double diameter, const wchar_t* material) {
        m_start = start;
        m_end = end;
        m_diameter = diameter;
        m_material = material;
        // One segment for each full 5 units of length, plus one: length 12 gives 2 + 1 = 3, length
        // 10 also gives 3, and two equal ends give 1.
        m_segments = std::max(1, static_cast<int32_t>(start.distanceTo(end) / 5.0) + 1);
        // The pipe is already in gPipes, so the first one gets C0DE0001. The number counts the
        // pipes alive now, not those ever made.
        m_tag = 0xC0DE0000u + static_cast<uint32_t>(gPipes.size());
        rebuild();
    }
    KrsStringW describe() const {
        KrsStringW text;
        text.Format(L"Pipe (%g,%g)-(%g,%g) diameter %g segments %d insulated %s material %s tag %X",
                    m_start.x, m_start.y, m_end.x, m_end.y, m_diameter, m_segments,
                    m_insulated ? L"yes" : L"no", static_cast<const wchar_t*>(m_material), m_tag);
        return text;
    }

    // IKrPropertySource: the filed properties.
    HRESULT getProperties(KrsArray<KrsStringW>& names, krsPropertyType kind) override {
        // Emptied before the kind is tested, so a caller asking for another kind gets an empty
        // list along with E_NOTIMPL.
        names.RemoveAll();
        if (!(kind & kKrsPropNative))
            return E_NOTIMPL;
        // Each name here must have a branch in getProperty. "Info" is answered there but left out
        // here, so it is not listed as a filed property.
        for (const wchar_t* name : {L"StartX", L"StartY", L"EndX", L"EndY", L"Diameter", L"Tag", L"Segments",
                                    L"Insulated", L"Material"})
            names.Add(KrsStringW(name));
        return S_OK;
    }
    HRESULT getProperty(const wchar_t* name, krsPropertyType, KRSVariant& value) override {
        const KrsStringW key = name;
        // The five coordinates and sizes share this branch, since realNamed returns the address of
        // the field itself.
        if (double* real = realNamed(key))
            value.setDouble(*real);
        else if (key == L"Tag")
            value.setUInt(m_tag);
        else if (key == L"Segments")
            value.setInt(m_segments);
        else if (key == L"Insulated")
            value.setBool(m_insulated);
        else if (key == L"Material")
            value.setString(m_material);
        else if (key == L"Info") // the rollover tooltip's text
            value.setString(describe());
        else
            return E_INVALIDARG;
        return S_OK;
    }
    // The value's type must match the field exactly: an integer offered for "Diameter" matches no
    // branch and ends in E_INVALIDARG, as do "Tag" and "Info". Only the field changes here; the
    // drawn axis follows when rebuild next runs, for example through update.
    HRESULT setProperty(const wchar_t* name, krsPropertyType, const KRSVariant& value) override {
        const KrsStringW key = name;
        if (double* real = realNamed(key); real && value.type() == kKrsVtDouble)
            *real = value.getDouble();
        else if (key == L"Segments" && value.type() == kKrsVtInt)
            m_segments = value.getInt();
        else if (key == L"Insulated" && value.type() == kKrsVtBool)
            m_insulated = value.getBool();
        else if (key == L"Material" && value.type() == kKrsVtString)
            m_material = value.getString();
        else
            return E_INVALIDARG;
        return S_OK;
    }

    // IKrDbObject
    HRESULT write(IKrsStream* stream) const override {
        // The order from here on must stay the same as in read, because the stream carries no
        // field names.
        stream->writeInt32(kStreamVersion);
        stream->writePoint(m_start);
        stream->writePoint(m_end);
        stream->writeDouble(m_diameter);
        stream->writeInt32(m_segments);
        stream->writeBool(m_insulated);
        // The stream call takes a signed number. A tag such as C0DE0001 turns negative here, and
        // read casts it back to the same bits.
        stream->writeInt32(static_cast<int32_t>(m_tag));
        return stream->writeString(m_material);
    }
    HRESULT read(IKrsStream* stream) override {
        int32_t version = 0, tag = 0;
        // The version is checked before any field is read, so a stream of another version leaves
        // the pipe as it was.
        if (stream->readInt32(&version) != S_OK || version != kStreamVersion ||
            stream->readPoint(&m_start) != S_OK || stream->readPoint(&m_end) != S_OK ||
            stream->readDouble(&m_diameter) != S_OK || stream->readInt32(&m_segments) != S_OK ||
            stream->readBool(&m_insulated) != S_OK || stream->readInt32(&tag) != S_OK ||
            stream->readString(&m_material) != S_OK)
            return E_FAIL;
        m_tag = static_cast<uint32_t>(tag);
        // The axis line is not streamed; it has to be made again from the ends just read.
        rebuild();
        return S_OK;
    }
    HRESULT update() override {
        rebuild();
        return S_OK;
    }

    // IKrDbEntity: pipes go on the layer "PIPES".
    KrsStringW getLayer() override { return KrsStringW(L"PIPES"); }
    uint32_t getColor() override { return kPipeColour; }
    // Moves the stored ends only; the line in the geometry list is not touched here.
    HRESULT transform(const krsMatrix& matrix) override {
        m_start.transformBy(matrix);
        m_end.transformBy(matrix);
        return S_OK;
    }
    // The base is the lowest corner and the axes are the spans from it: ends (5,2,0) and (1,8,0)
    // give base (1,2,0) with spans 4, 6 and 0. It encloses the axis alone, without the diameter,
    // so a span can be zero.
    HRESULT getBoundingBox(_krsBoundBlock& box) const override {
        box.m_bValid = true;
        box.m_bOrtho = true;
        box.m_base.set(std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y),
                       std::min(m_start.z, m_end.z));
        box.m_axisX = KrGeVector3d(std::abs(m_end.x - m_start.x), 0, 0);
        box.m_axisY = KrGeVector3d(0, std::abs(m_end.y - m_start.y), 0);
        box.m_axisZ = KrGeVector3d(0, 0, std::abs(m_end.z - m_start.z));
        return S_OK;
    }
    // Adds no snap points; S_FALSE still passes a SUCCEEDED test.
    HRESULT getOsnapPoints(KrOsnapMode, const KrGePoint3d&, const KrGePoint3d&,
                           KrsArray<KrGePoint3d>&) const override {
        return S_FALSE;
    }

private:
    KrGePoint3d pipeStart() const override { return m_start; }
    KrGePoint3d pipeEnd() const override { return m_end; }
    // Gives getProperty and setProperty one shared name table for the real fields. The pointer
    // leads into this pipe, so it is good only while the pipe lives; nullptr means the name is not
    // a real field.
    double* realNamed(const KrsStringW& name) {
        if (name == L"StartX")
            return &m_start.x;
        if (name == L"StartY")
            return &m_start.y;
        if (name == L"EndX")
            return &m_end.x;
        if (name == L"EndY")
            return &m_end.y;
        if (name == L"Diameter")
            return &m_diameter;
        return nullptr;
    }
    // The pipe's axis, drawn as one line.
    void rebuild() {
        krsGeomEntArray& geometry = m_pStdGeometry->m_Geometry;
        // Without this, each call would add another line to those already drawn.
        geometry.RemoveAll();
        KrsEntityGeometry axis(KrGeLineSeg3d(m_start, m_end));
        axis.m_color = kPipeColour;
        geometry.Add(axis);
    }

    KrGePoint3d m_start;
    KrGePoint3d m_end{1, 0, 0};
    double m_diameter = 1.0;
    int32_t m_segments = 1;
    bool m_insulated = true;
    // Stays zero until set or read gives the pipe a tag.
    uint32_t m_tag = 0;
    KrsStringW m_material = L"Steel";
};

// The factory the platform calls for kPipeType. The new pipe's first reference passes to the
// caller.
HRESULT createPipe(IKrObject** object) {
    if (!object)
        return E_POINTER;
    *object = static_cast<IKrDbObject*>(new CPipeObject);
    return S_OK;
}

// PIPE: asks for the two ends, the diameter and the material, and adds the pipe to the active document.
void pipeCommand(void*) {
    IKrObjManager* objects = gpKrObjManager;
    IKrDocumentsManager* documents = gpKrDocManager;
    if (!objects || !documents)
        return;
    ads_point start{}, end{};
    double diameter = 0;
    ACHAR material[128] = {};
    // Any answer but RTNORM, an empty Enter for a number included, ends the command before a pipe
    // exists. The start is handed to the second prompt as its base point.
    if (acedGetPoint(nullptr, L"\nStart: ", start) != RTNORM ||
        acedGetPoint(start, L"\nEnd: ", end) != RTNORM || acedGetReal(L"\nDiameter: ", &diameter) != RTNORM ||
        acedGetString(1, L"\nMaterial: ", material, 128) != RTNORM)
        return;
    IKrObject* created = nullptr;
    MComQIPtr<IKrDocument, IID_IKrDocument> document = documents->getActiveDocument();
    // The document is tested first, so without one no pipe is created and there is nothing to
    // release.
    if (!document || FAILED(objects->CreateObject(&created, kPipeType, nullptr)) || !created) {
        print(L"The platform cannot create a pipe.");
        return;
    }
    // Holds because kPipeType is registered with createPipe, which makes nothing but CPipeObject.
    auto* pipe = dynamic_cast<CPipeObject*>(created);
    // Must come before addObject, so that the document receives the finished pipe and not the
    // default one.
    pipe->set(KrGePoint3d(start[0], start[1], start[2]), KrGePoint3d(end[0], end[1], end[2]), diameter,
              material);
    const HRESULT hr = document->addObject(created);
    // Gives up the command's own reference whether or not the document accepted the pipe.
    created->Release();
    KrsStringW text;
    text.Format(L"addObject: %s.", static_cast<const wchar_t*>(resultText(hr)));
    print(text);
}

// PIPES: the pipes the platform holds.
void pipesCommand(void*) {
    KrsStringW text;
    text.Format(L"%d pipe(s).", static_cast<int>(gPipes.size()));
    print(text);
    for (const CPipeObject* pipe : gPipes)
        print(pipe->describe());
}

// Registration passes the addresses of these two, so they must outlive the call.
krsCmd gPipeCommand(pipeCommand, L"PIPE");
krsCmd gPipesCommand(pipesCommand, L"PIPES");

} // namespace

void registerPipeEntity(IKrContext* context, IKrObjManager* objects) {
    // The class goes first because PIPE creates its object through this type id.
    objects->RegisterClass(kPipeType, createPipe, L"Pipe", -1, 0, 0);
    // A gate without host classes for platform types (E_NOTIMPL) keeps pipes in plain platform
    // entities; any other refusal is said.
    if (IKrNativeGate* gate = gpKrNativeGate) {
        // A refusal is only printed; both commands are registered all the same.
        const HRESULT hr = gate->RegisterNativeClass(kPipeType, L"Pipe", nullptr);
        if (FAILED(hr) && hr != E_NOTIMPL) {
            KrsStringW text;
            text.Format(L"The pipe has no host class: %s.", static_cast<const wchar_t*>(resultText(hr)));
            print(text);
        }
    }
    context->RegisterCommand(&gPipeCommand);
    context->RegisterCommand(&gPipesCommand);
}

// When the newest pipe is destroyed, the one made before it takes its place. A pipe whose work id
// is still null also gives false, with id overwritten.
bool lastPipeId(krsWorkID& id) {
    if (gPipes.empty())
        return false;
    id = gPipes.back()->getWorkID();
    return !id.isNull();
}

void unregisterPipeEntity(IKrObjManager* objects) {
    objects->UnregisterClass(kPipeType);
}
