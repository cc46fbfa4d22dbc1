// Extended data: result-buffer chains kept per application, and their filing.
#include "db_internal.h"

#include <cstdlib>
#include <cstring>

namespace cadhost::db {

// Reals are compared exactly, without a tolerance, so an item holding a NaN differs even from its
// own copy.
bool XItem::operator==(const XItem& o) const {
    return code == o.code && text == o.text && reals[0] == o.reals[0] && reals[1] == o.reals[1] &&
           reals[2] == o.reals[2] && integer == o.integer && bytes == o.bytes;
}

// Builds the list apart and hands it over at the end, so on false the caller's items are
// unchanged. The chain is read and not released, and a null chain gives an empty list and true.
bool itemsFromChain(const resbuf* chain, XData& items) {
    XData result;
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
        XItem item;
        item.code = rb->restype;
        switch (acutResbufKind(rb->restype)) {
        case ResbufKind::String:
            item.text = rb->resval.rstring ? rb->resval.rstring : L"";
            break;
        case ResbufKind::Real:
            item.reals[0] = rb->resval.rreal;
            break;
        case ResbufKind::Point:
            std::memcpy(item.reals, rb->resval.rpoint, sizeof item.reals);
            break;
        case ResbufKind::Short:
            item.integer = rb->resval.rint;
            break;
        case ResbufKind::Long:
            item.integer = rb->resval.rlong;
            break;
        case ResbufKind::Long64:
            item.integer = rb->resval.rlong64;
            break;
        case ResbufKind::Binary:
            // A negative length, or a length without a buffer, fails the whole chain. Zero length
            // with a null buffer is accepted as an empty chunk.
            if (rb->resval.rbinary.clen < 0 || (rb->resval.rbinary.clen > 0 && !rb->resval.rbinary.buf))
                return false;
            item.bytes.assign(rb->resval.rbinary.buf, rb->resval.rbinary.buf + rb->resval.rbinary.clen);
            break;
        // An entity name means something just within the session, so the item holds the object's
        // handle instead. chainFromItems looks the name up again from it.
        case ResbufKind::Name: {
            AcDbObjectId id;
            acdbGetObjectId(id, rb->resval.rlname);
            item.integer = static_cast<int64_t>(id.handle().value());
            break;
        }
        default:
            return false;
        }
        result.push_back(std::move(item));
    }
    items = std::move(result);
    return true;
}

// The opposite of itemsFromChain. The chain has its own copies of texts and bytes and belongs to
// the caller, who must release it. An empty list gives null.
resbuf* chainFromItems(const XData& items, AcDbDatabase* database) {
    resbuf* head = nullptr;
    resbuf** tail = &head;
    for (const XItem& item : items) {
        resbuf* rb = acutNewRb(item.code);
        // An item for which no buffer is made is left out. tail has not moved, so the next buffer
        // links to the one before it.
        if (!rb)
            continue;
        switch (acutResbufKind(item.code)) {
        case ResbufKind::String:
            rb->resval.rstring = acutNewString(item.text.c_str());
            break;
        case ResbufKind::Real:
            rb->resval.rreal = item.reals[0];
            break;
        case ResbufKind::Point:
            std::memcpy(rb->resval.rpoint, item.reals, sizeof item.reals);
            break;
        case ResbufKind::Short:
            rb->resval.rint = static_cast<short>(item.integer);
            break;
        case ResbufKind::Long:
            rb->resval.rlong = static_cast<int32_t>(item.integer);
            break;
        case ResbufKind::Long64:
            rb->resval.rlong64 = item.integer;
            break;
        case ResbufKind::Binary:
            rb->resval.rbinary.clen = static_cast<short>(item.bytes.size());
            // Asks for at least one byte, because malloc(0) may return null and an empty chunk
            // should still have a buffer.
            rb->resval.rbinary.buf =
                static_cast<char*>(std::malloc(item.bytes.size() ? item.bytes.size() : 1));
            if (!item.bytes.empty())
                std::memcpy(rb->resval.rbinary.buf, item.bytes.data(), item.bytes.size());
            break;
        case ResbufKind::Name: {
            AcDbObjectId id;
            // The false asks for a lookup without creating an id for an unknown handle. With no
            // database or a zero handle the id stays null, and the buffer gets the name of a null
            // id.
            if (database && item.integer)
                database->getAcDbObjectId(id, false, AcDbHandle(static_cast<uint64_t>(item.integer)));
            acdbGetAdsName(rb->resval.rlname, id);
            break;
        }
        default:
            break;
        }
        *tail = rb;
        tail = &rb->rbnext;
    }
    return head;
}

// Files the count, then a code and a value per item. The value's type is not filed: readItems
// derives it from the code, so the two switches must stay in step. Integers of all widths and
// handles share the 64-bit form.
void fileItems(AcDbDwgFiler* filer, const XData& items) {
    filer->writeInt32(static_cast<int32_t>(items.size()));
    for (const XItem& item : items) {
        filer->writeInt16(static_cast<int16_t>(item.code));
        switch (acutResbufKind(item.code)) {
        case ResbufKind::String:
            filer->writeString(item.text);
            break;
        case ResbufKind::Real:
            filer->writeDouble(item.reals[0]);
            break;
        case ResbufKind::Point:
            filer->writePoint3d(AcGePoint3d(item.reals[0], item.reals[1], item.reals[2]));
            break;
        case ResbufKind::Binary:
            filer->writeBytes(item.bytes.data(), item.bytes.size());
            break;
        default:
            filer->writeInt64(item.integer);
            break;
        }
    }
}

Acad::ErrorStatus readItems(AcDbDwgFiler* filer, XData& items) {
    int32_t count = 0;
    items.clear();
    if (filer->readInt32(&count) != Acad::eOk)
        return filer->filerStatus();
    // Each item takes at least two entries of the sequence: a larger count is corrupt data.
    if (count < 0 || static_cast<size_t>(count) > filer->items().size()) {
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    // On a failure the items read so far stay in the list, which is why dwgInFields reads into a
    // local and drops it.
    for (int32_t i = 0; i < count; ++i) {
        XItem item;
        int16_t code = 0;
        filer->readInt16(&code);
        item.code = code;
        switch (acutResbufKind(code)) {
        case ResbufKind::String:
            filer->readString(item.text);
            break;
        case ResbufKind::Real:
            filer->readDouble(&item.reals[0]);
            break;
        case ResbufKind::Point: {
            AcGePoint3d p;
            filer->readPoint3d(&p);
            item.reals[0] = p.x, item.reals[1] = p.y, item.reals[2] = p.z;
            break;
        }
        case ResbufKind::Binary:
            filer->readBinaryChunk(item.bytes);
            break;
        // The form of an unknown code's value cannot be told, so there is no way to step over it
        // to the next item. Reading ends here.
        case ResbufKind::Unknown:
            filer->setFilerStatus(Acad::eDwgCorrupt);
            break;
        default:
            filer->readInt64(&item.integer);
            break;
        }
        // Tested before the item is added, so one whose value failed to read does not get into the
        // list.
        if (filer->filerStatus() != Acad::eOk)
            return filer->filerStatus();
        items.push_back(std::move(item));
    }
    return Acad::eOk;
}

// Writes each item as the DXF group of its code. Handles need their own case: in the default
// branch they would go out as plain integers.
void writeGroups(AcDbDxfFiler* filer, const XData& items) {
    for (const XItem& x : items) {
        switch (acutResbufKind(x.code)) {
        case ResbufKind::String:
            filer->writeString(x.code, x.text);
            break;
        case ResbufKind::Real:
            filer->writeDouble(x.code, x.reals[0]);
            break;
        case ResbufKind::Point:
            filer->writePoint3d(x.code, AcGePoint3d(x.reals[0], x.reals[1], x.reals[2]));
            break;
        case ResbufKind::Binary:
            filer->writeBinaryChunk(x.code, x.bytes);
            break;
        case ResbufKind::Name:
            filer->writeHandle(x.code, AcDbHandle(static_cast<uint64_t>(x.integer)));
            break;
        default:
            filer->writeInteger(x.code, x.integer);
            break;
        }
    }
}

// Turns a group as the DXF filer read it into the stored form. Just the field that belongs to the
// code's kind is filled; the others keep their defaults.
XItem itemOfGroup(const AcDbDxfFiler::Item& i) {
    XItem x;
    x.code = i.code;
    switch (acutResbufKind(i.code)) {
    case ResbufKind::String:
        x.text = i.text;
        break;
    case ResbufKind::Real:
        x.reals[0] = i.reals[0];
        break;
    case ResbufKind::Point:
        x.reals[0] = i.reals[0], x.reals[1] = i.reals[1], x.reals[2] = i.reals[2];
        break;
    case ResbufKind::Binary:
        // The bytes arrive as hex text, two digits each: 0AFF gives 10 and 255. A single digit
        // left at the end is ignored, and empty text gives no bytes.
        for (size_t k = 0; k + 1 < i.text.size(); k += 2) {
            // Digits sort before letters, and setting bit 0x20 turns A to F into lower case, so F
            // and f both give 15. The text is expected to hold hex digits and nothing else.
            auto nibble = [](wchar_t c) { return c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10; };
            x.bytes.push_back(static_cast<uint8_t>(nibble(i.text[k]) * 16 + nibble(i.text[k + 1])));
        }
        break;
    case ResbufKind::Name:
        x.integer = static_cast<int64_t>(AcDbHandle(i.text.c_str()).value());
        break;
    default:
        x.integer = i.integer;
        break;
    }
    return x;
}

} // namespace cadhost::db

using namespace cadhost::db;

namespace {
// Without a database no application counts as registered, so setXData then answers
// eRegappIdNotFound.
bool isRegistered(AcDbDatabase* database, const std::wstring& application) {
    return database && !findRecord(database->regAppTableId(), application).isNull();
}
constexpr size_t kXDataLimit = 16384;

// The stored size of the values: texts and binary chunks their length and a length field (2 and 1
// bytes), 1070 and 1071 integers 2 and 4 bytes, reals and handles 8, points 24; the 1001 group is a
// 2-byte reference to the registered application.
size_t filedSize(const XData& items) {
    // For example, a 1001 group, the text abc, a 1070 integer and a real make 2 + 5 + 2 + 8 = 17.
    // Texts count in characters of the wide string.
    size_t size = 0;
    for (const XItem& item : items) {
        switch (acutResbufKind(item.code)) {
        case ResbufKind::String:
            size += item.code == AcDb::kDxfRegAppName ? 2 : 2 + item.text.size();
            break;
        case ResbufKind::Binary:
            size += 1 + item.bytes.size();
            break;
        case ResbufKind::Short:
            size += 2;
            break;
        case ResbufKind::Long:
            size += 4;
            break;
        case ResbufKind::Point:
            size += 24;
            break;
        default:
            size += 8;
            break;
        }
    }
    return size;
}
} // namespace

// Returns a new chain that the caller must release, or null if nothing matches. A null application
// selects the data of every application.
resbuf* AcDbObject::xData(const ACHAR* application) const {
    XData selected;
    bool taking = false;
    for (const XItem& item : impl_->xdata) {
        // A 1001 group opens an application's block and the items after it belong to that block,
        // so the choice made here holds until the next 1001.
        if (item.code == AcDb::kDxfRegAppName)
            taking = !application || sameNameCi(item.text, application);
        if (taking)
            selected.push_back(item);
    }
    return selected.empty() ? nullptr : chainFromItems(selected, database());
}

// Replaces the data of the applications named in the chain and leaves that of others alone. The
// object's data is assigned at the very end, so a refused chain changes none of it.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* chain) {
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    XData items;
    // The order matters: a null chain is refused first, so a converted one has at least one item
    // and front() has something to return.
    if (!chain || !itemsFromChain(chain, items) || items.front().code != AcDb::kDxfRegAppName)
        return Acad::eInvalidInput;
    // An object not yet in a database is checked against the working database's applications.
    AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    // Split by application; every application must be registered and every group an extended-data one.
    std::vector<std::pair<std::wstring, XData>> blocks;
    for (const XItem& item : items) {
        if (item.code == AcDb::kDxfRegAppName) {
            if (!isRegistered(db, item.text))
                return Acad::eRegappIdNotFound;
            blocks.push_back({item.text, {item}});
        } else if (item.code < 1000 || item.code > 1071) {
            return Acad::eInvalidInput;
        } else {
            // A block is there to add to, because the first item was required to be a 1001 group
            // and has opened one.
            blocks.back().second.push_back(item);
        }
    }
    // Each block drops its application's old items and is then added at the end. With A and B
    // stored, new data for A leaves B, then A. If the chain names one application twice, its later
    // block replaces the earlier.
    XData result = impl_->xdata;
    for (const auto& [application, block] : blocks) {
        XData kept;
        bool dropping = false;
        for (const XItem& item : result) {
            if (item.code == AcDb::kDxfRegAppName)
                dropping = sameNameCi(item.text, application);
            if (!dropping)
                kept.push_back(item);
        }
        // A block of size 1 is the application's name alone, which removes its data: the old items
        // are already dropped and nothing is added.
        if (block.size() > 1)
            kept.insert(kept.end(), block.begin(), block.end());
        result = std::move(kept);
    }
    // The limit covers the data of all applications together, measured after the replaced items
    // are gone. A result of exactly 16384 still passes.
    if (filedSize(result) > kXDataLimit)
        return Acad::eXdataSizeExceeded;
    impl_->xdata = std::move(result);
    return Acad::eOk;
}

// ---- extension dictionaries --------------------------------------------------------------------------
AcDbObjectId AcDbObject::extensionDictionary() const {
    return impl_->extDict;
}

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
    if (!impl_->stub)
        return Acad::eNotInDatabase;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    // A dictionary that has been erased does not stand in the way: a new one is made and its id
    // takes the place of the old.
    if (!impl_->extDict.isNull() && !impl_->extDict.isErased())
        return Acad::eAlreadyInDb;
    auto* dictionary = new AcDbDictionary;
    AcDbObjectId id;
    // Passing this object's id makes it the owner. Adding leaves the dictionary open, so it must
    // be closed here before others can open it.
    database()->addAcDbObject(id, dictionary, objectId());
    dictionary->close();
    impl_->extDict = id;
    return Acad::eOk;
}

// Releases an empty dictionary and refuses one with entries, since erasing it would cut them off
// from their owner.
Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    auto* dictionary = objectOf<AcDbDictionary>(impl_->extDict);
    if (!dictionary)
        return Acad::eKeyNotFound;
    if (dictionary->numEntries() != 0)
        return Acad::eNotApplicable;
    // Goes through the normal opening, because erase needs write access. If someone else has the
    // dictionary open, that status is returned and the id is kept.
    AcDbObject* opened = nullptr;
    if (Acad::ErrorStatus status = acdbOpenAcDbObject(opened, impl_->extDict, AcDb::kForWrite);
        status != Acad::eOk)
        return status;
    opened->erase();
    opened->close();
    impl_->extDict.setNull();
    return Acad::eOk;
}

// ---- base filing -------------------------------------------------------------------------------------
AcRxObject* AcDbObject::clone() const {
    // Makes an empty object of the same class and passes the fields through a filer in memory, so
    // what dwgOutFields and dwgInFields carry is what gets copied.
    AcRxObject* made = isA() ? isA()->create() : nullptr;
    auto* copy = AcDbObject::cast(made);
    if (!copy) {
        delete made;
        return nullptr;
    }
    AcDbDwgFiler filer(AcDb::kCopyFiler, database());
    dwgOutFields(&filer);
    // Reading must start where writing did. Without the rewind the copy would begin after the last
    // field.
    filer.rewind();
    if (copy->dwgInFields(&filer) != Acad::eOk) {
        delete copy;
        return nullptr;
    }
    // The copy is in no database yet and has no owner, and the dictionary still belongs to the
    // original. Reactors and extended data remain as filed.
    copy->impl_->owner.setNull();
    copy->impl_->extDict.setNull();
    return copy;
}

bool acdbRegApp(const char* application, AcDbDatabase* database) {
    if (!application)
        return false;
    cadhost::record(std::string("acdbRegApp(narrow ") + application + ")");
    // The first call just measures. With -1 the length includes the closing null, so APP gives 4,
    // and the resize below cuts the name back to 3.
    const int length = MultiByteToWideChar(CP_ACP, 0, application, -1, nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring name(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, application, -1, name.data(), length);
    name.resize(static_cast<size_t>(length - 1));
    return acdbRegApp(name.c_str(), database);
}

bool acdbRegApp(const ACHAR* application, AcDbDatabase* database) {
    if (!database)
        database = acdbHostApplicationServices()->workingDatabase();
    if (!database || !application || !validSymbolName(application))
        return false;
    // Registering again is a success, not an error, and needs no opening of the table.
    if (isRegistered(database, application))
        return true;
    HostWork work; // registering an application needs no document lock
    AcDbRegAppTable* table = nullptr;
    if (acdbOpenObject(table, database->regAppTableId(), AcDb::kForWrite) != Acad::eOk)
        return false;
    auto* record = new AcDbRegAppTableRecord;
    record->setName(application);
    // Once added, the record belongs to the table and is just closed. If the table refuses it, it
    // is still ours and must be deleted.
    const bool added = table->add(record) == Acad::eOk;
    if (added)
        record->close();
    else
        delete record;
    table->close();
    return added;
}
