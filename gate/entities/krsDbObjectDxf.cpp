// The DXF record of krsDbObject: the host entity part, the DXF name of the entity's class twice as
// subclass markers, the record version and the platform object's filed properties by name (group 301
// with the name, then one value group by the value's type).
#include "entities/krsDbObject.h"

#include "entities/KrsClassSlotPool.h"

#include "KRSTypes/KrsFailure.h"
#include "KRSVariant.h"
#include "db_filer.h"

namespace {

constexpr int32_t kDxfRecordVersion = 1;
constexpr Acad::ErrorStatus kUnreadableDxfRecord = static_cast<Acad::ErrorStatus>(301);
constexpr Acad::ErrorStatus kMissingSubclass = static_cast<Acad::ErrorStatus>(52);
constexpr int kNameGroup = AcDb::kDxfXTextString + 1; // 301
constexpr int kStringGroup = AcDb::kDxfXTextString;   // 300
// The reports of a pair that cannot be read name this source and these lines.
constexpr const char* kReportSource = "krsBaseObject";
// (A group's text is always readable in this filer, so the unreadable-text reports never arise.)
constexpr int kItemLine = 2688, kNameGroupLine = 2689, kValueLine = 2694;
constexpr const wchar_t* kItemText = L"CONTINUEERRIF marco, expr: Acad::eOk != (es = pFiler->readItem(&rb)) ";

void reportPair(const wchar_t* text, int line) {
    krsLogError(E_INVALIDARG, text, kReportSource, line);
}

// The value of one property pair: by its group, empty for any other group.
void valueOf(const AcDbDxfFiler::Item& item, KRSVariant& value) {
    switch (item.code) {
    case AcDb::kDxfReal:
        value.setDouble(item.reals[0]);
        return;
    case AcDb::kDxfInt32:
        value.setInt(static_cast<int32_t>(item.integer));
        return;
    case AcDb::kDxfBool:
        value.setBool(static_cast<int16_t>(item.integer) != 0);
        return;
    case kStringGroup:
        value.setString(item.text.c_str());
        return;
    default:
        value.clear();
        return;
    }
}

} // namespace

Acad::ErrorStatus krsDbObject::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbObject::assertReadEnabled();
    const Acad::ErrorStatus status = AcDbEntity::dxfOutFields(filer);
    if (status != Acad::eOk)
        return status;
    const AcRxClass* cls = isA();
    const wchar_t* dxfName = cls && cls->dxfName() ? cls->dxfName() : L"krsDbObject";
    filer->writeSubclass(dxfName);
    filer->writeSubclass(dxfName);
    filer->writeInt32(AcDb::kDxfInt32, kDxfRecordVersion);
    if (m_pDbObject) {
        KrsArray<KrsStringW> names;
        if (SUCCEEDED(m_pDbObject->getProperties(names, kKrsPropNative)))
            for (int i = 0; i < names.GetSize(); ++i) {
                KRSVariant value;
                if (FAILED(m_pDbObject->getProperty(names[i], kKrsPropNative, value)))
                    continue;
                filer->writeString(kNameGroup, static_cast<const wchar_t*>(names[i]));
                switch (value.type()) {
                case kKrsVtInt:
                    filer->writeInt32(AcDb::kDxfInt32, value.getInt());
                    break;
                case kKrsVtDouble:
                    filer->writeDouble(AcDb::kDxfReal, value.getDouble());
                    break;
                case kKrsVtBool:
                    filer->writeBool(AcDb::kDxfBool, value.getBool());
                    break;
                case kKrsVtString:
                    filer->writeString(kStringGroup, value.getString());
                    break;
                default: // the name alone: the reader takes the next name as a new pair
                    break;
                }
            }
    }
    return filer->filerStatus();
}

Acad::ErrorStatus krsDbObject::dxfInFields(AcDbDxfFiler* filer) {
    AcDbObject::assertWriteEnabled(true, true);
    // An entity read from a DXF file has no platform object yet: one of the type of its class is made,
    // since the record carries the object's properties only.
    GUID type{};
    if (!m_pDbObject && krsTypeOfClass(m_pClass, type))
        createPlatformObject(type);
    if (!m_pDbObject)
        return kUnreadableDxfRecord;
    const Acad::ErrorStatus status = AcDbEntity::dxfInFields(filer);
    if (status != Acad::eOk)
        return status;
    const AcRxClass* cls = isA();
    const wchar_t* dxfName = cls && cls->dxfName() ? cls->dxfName() : L"krsDbObject";
    if (!filer->atSubclassData(dxfName) || !filer->atSubclassData(dxfName))
        return kMissingSubclass;
    AcDbDxfFiler::Item item;
    if (filer->atEOF() || filer->readItem(item) != Acad::eOk || item.code != AcDb::kDxfInt32 ||
        item.integer > kDxfRecordVersion)
        return kUnreadableDxfRecord;
    while (!filer->atEOF()) {
        if (filer->readItem(item) != Acad::eOk) {
            reportPair(kItemText, kItemLine);
            break; // the filer's error stays: nothing more can be read
        }
        if (item.code != kNameGroup) {
            reportPair(L"CONTINUEERRIF marco, expr: rb.restype != AcDb::kDxfXTextString + 1 ",
                       kNameGroupLine);
            continue;
        }
        const KrsStringW name = item.text.c_str();
        if (filer->atEOF())
            break;
        if (filer->readItem(item) != Acad::eOk) {
            reportPair(kItemText, kValueLine);
            break;
        }
        if (item.code == kNameGroup) {
            // A name with no value (a value type DXF does not carry): the orphan sets nothing, and
            // this item starts the next pair.
            filer->pushBackItem();
            continue;
        }
        KRSVariant value;
        valueOf(item, value);
        m_pDbObject->setProperty(name, kKrsPropNative, value);
    }
    m_pDbObject->update();
    return Acad::eOk;
}
