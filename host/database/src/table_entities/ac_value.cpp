// Cell values: one value of a kind, formatted as a cell shows it and filed as tables file their cells.
#include "db_internal.h"

#include "db_table.h"

#include <charconv>
#include <cwchar>
#include <cmath>
#include <cstdio>

namespace {

// Seconds since 1970 of UTC fields, and back (the days-from-civil rule; no time zone is involved).
int64_t valueSecondsOf(const std::tm& t) {
    // Months beyond December carry into the year.
    int64_t y = int64_t(t.tm_year) + 1900 + t.tm_mon / 12;
    const int64_t m = t.tm_mon % 12 + 1;
    // The year is counted from March, which puts the leap day at its very end; January and
    // February belong to the year before.
    y -= m <= 2;
    // Division rounds toward zero, so negative years are shifted first to land in the right block
    // of 400.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + t.tm_mday - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and the
    // start of 1970. For 1970-01-01: block 4, year 369, day 306 of that year, 135080 days into the
    // block, and 584388 + 135080 - 719468 = 0.
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + int64_t(t.tm_hour) * 3600 + int64_t(t.tm_min) * 60 + t.tm_sec;
}
std::tm valueFieldsOf(int64_t seconds) {
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // The remainder of a negative time is negative, so a day is borrowed: -1 becomes day -1 with
    // 86399 seconds, the last second of 1969.
    if (rest < 0)
        rest += 86400, --days;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March as zero; the lines below turn 10 and 11 back into January and
    // February and give them the next calendar year.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    // The weekday and the day of the year are not worked out and stay zero.
    std::tm t{};
    t.tm_year = int(y - 1900), t.tm_mon = int(m - 1), t.tm_mday = int(d);
    t.tm_hour = int(rest / 3600), t.tm_min = int(rest / 60 % 60), t.tm_sec = int(rest % 60);
    return t;
}

// Six decimals hide rounding noise, so 0.1 + 0.2 shows as 0.3. to_chars then writes the shortest
// text for the number, whatever the locale.
std::wstring valueNumberText(double value) {
    double rounded = std::round(value * 1e6) / 1e6;
    // Minus zero equals zero, so it comes in here and leaves as plain zero; otherwise -0.0000001
    // would show as "-0".
    if (rounded == 0)
        rounded = 0;
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    return std::wstring(buffer, result.ptr);
}

} // namespace

// Null text gives an empty string value, still of kind kString.
AcValue::AcValue(const ACHAR* text) : type_(kString), text_(text ? text : L"") {}
AcValue::AcValue(int32_t value) : type_(kLong), integer_(value) {}
AcValue::AcValue(double value) : type_(kDouble) {
    reals_[0] = value;
}
// Dates share the integer field with whole numbers, held as seconds, so only the kind tells them
// apart.
AcValue::AcValue(const std::tm& date) : type_(kDate), integer_(valueSecondsOf(date)) {}
AcValue::AcValue(const AcGePoint2d& point) : type_(kPoint) {
    reals_[0] = point.x, reals_[1] = point.y;
}
AcValue::AcValue(const AcGePoint3d& point) : type_(k3dPoint) {
    reals_[0] = point.x, reals_[1] = point.y, reals_[2] = point.z;
}
AcValue::AcValue(AcDbObjectId id) : type_(kObjectId), id_(id) {}

bool AcValue::get(const ACHAR*& text) const {
    if (type_ != kString)
        return false;
    // The pointer leads into this value's own text and holds only until the value changes or goes
    // away.
    text = text_.c_str();
    return true;
}
bool AcValue::get(int32_t& value) const {
    if (type_ != kLong)
        return false;
    value = static_cast<int32_t>(integer_);
    return true;
}
bool AcValue::get(double& value) const {
    // A whole number may be read as a double, but the int32_t overload refuses a double, which
    // could lose its fraction.
    if (type_ != kDouble && type_ != kLong)
        return false;
    value = type_ == kLong ? double(integer_) : reals_[0];
    return true;
}
bool AcValue::get(std::tm& date) const {
    if (type_ != kDate)
        return false;
    date = valueFieldsOf(integer_);
    return true;
}
bool AcValue::get(AcGePoint2d& point) const {
    if (type_ != kPoint)
        return false;
    point.set(reals_[0], reals_[1]);
    return true;
}
bool AcValue::get(AcGePoint3d& point) const {
    if (type_ != k3dPoint)
        return false;
    point.set(reals_[0], reals_[1], reals_[2]);
    return true;
}
bool AcValue::get(AcDbObjectId& id) const {
    if (type_ != kObjectId)
        return false;
    id = id_;
    return true;
}

std::wstring AcValue::format() const {
    switch (type_) {
    case kString:
        return text_;
    case kLong:
        return std::to_wstring(integer_);
    case kDouble:
        return valueNumberText(reals_[0]);
    case kDate: {
        const std::tm t = valueFieldsOf(integer_);
        wchar_t buffer[32];
        // std::tm counts years from 1900 and months from zero. dxfIn parses this same layout, so
        // the two must change together.
        std::swprintf(buffer, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
        return buffer;
    }
    case kPoint:
        return L"(" + valueNumberText(reals_[0]) + L"," + valueNumberText(reals_[1]) + L")";
    case k3dPoint:
        return L"(" + valueNumberText(reals_[0]) + L"," + valueNumberText(reals_[1]) + L"," +
               valueNumberText(reals_[2]) + L")";
    case kObjectId:
        return id_.isNull() ? std::wstring() : id_.handle().asText();
    default:
        return {};
    }
}

// Compares every stored field with no tolerance, whatever the kind. The whole number 2 and the
// double 2.0 are therefore unequal, although get(double&) gives 2 for both.
bool AcValue::operator==(const AcValue& other) const {
    return type_ == other.type_ && unit_ == other.unit_ && integer_ == other.integer_ &&
           reals_[0] == other.reals_[0] && reals_[1] == other.reals_[1] && reals_[2] == other.reals_[2] &&
           text_ == other.text_ && id_ == other.id_;
}

// Kind and unit come first so that dwgIn knows what follows; the two must keep the same order and
// the same grouping of kinds.
void AcValue::dwgOut(AcDbDwgFiler* filer) const {
    filer->writeInt32(type_);
    filer->writeInt32(unit_);
    switch (type_) {
    case kString:
        filer->writeString(text_.c_str());
        break;
    case kLong:
    case kDate:
        filer->writeInt64(integer_);
        break;
    case kDouble:
    case kPoint:
    case k3dPoint:
        // A plain double is filed as a point too, with its value in x, so three kinds share one
        // layout.
        filer->writePoint3d(AcGePoint3d(reals_[0], reals_[1], reals_[2]));
        break;
    case kObjectId:
        filer->writeSoftPointerId(id_);
        break;
    default:
        break;
    }
}

Acad::ErrorStatus AcValue::dwgIn(AcDbDwgFiler* filer) {
    int32_t type = 0, unit = 0;
    filer->readInt32(&type);
    filer->readInt32(&unit);
    // Everything is read into a local value, so a failed read leaves this one as it was.
    AcValue value;
    value.type_ = static_cast<DataType>(type);
    value.unit_ = static_cast<UnitType>(unit);
    switch (type) {
    case kUnknown:
        break;
    case kString: {
        ACHAR* text = nullptr;
        if (filer->readString(&text) == Acad::eOk && text)
            value.text_ = text;
        // The filer hands over an allocated string, which is released once its text has been
        // copied.
        acutDelString(text);
        break;
    }
    case kLong:
    case kDate:
        filer->readInt64(&value.integer_);
        break;
    case kDouble:
    case kPoint:
    case k3dPoint: {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        value.reals_[0] = p.x, value.reals_[1] = p.y, value.reals_[2] = p.z;
        break;
    }
    case kObjectId:
        filer->readSoftPointerId(&value.id_);
        break;
    default:
        // The length of an unknown kind's data cannot be told, so reading on would take the
        // following fields from the wrong place.
        return Acad::eDwgCorrupt;
    }
    // The single reads are not checked one by one; the filer's status is asked once, before
    // anything is taken over.
    if (filer->filerStatus() != Acad::eOk)
        return filer->filerStatus();
    *this = value;
    return Acad::eOk;
}

void AcValue::dxfOut(AcDbDxfFiler* filer) const {
    filer->writeString(300, L"CELL_VALUE");
    filer->writeInt32(93, 6); // the value's flags, as the host writes them
    filer->writeInt32(90, type_);
    switch (type_) {
    case kString:
        filer->writeString(1, text_.c_str());
        break;
    case kLong:
        filer->writeInt32(91, static_cast<int32_t>(integer_));
        break;
    case kDate:
        // A date goes out as its formatted text under the same code as a string; the kind written
        // above tells dxfIn to parse it.
        filer->writeString(1, format().c_str());
        break;
    case kDouble:
        filer->writeDouble(140, reals_[0]);
        break;
    case kPoint:
    case k3dPoint:
        filer->writePoint3d(11, AcGePoint3d(reals_[0], reals_[1], reals_[2]));
        break;
    case kObjectId:
        filer->writeObjectId(330, id_);
        break;
    default:
        break;
    }
    filer->writeInt32(94, unit_);
    filer->writeString(300, L"");
    // The shown text is written for every kind, so a reader that does not know the kind still has
    // something to display.
    filer->writeString(302, format().c_str());
    filer->writeString(304, L"ACVALUE_END");
}

bool AcValue::dxfIn(const std::vector<AcDbDxfFiler::Item>& groups, size_t& at, AcDbDxfFiler* filer) {
    // Without the opening group nothing is consumed: `at` stays put and the caller may try
    // something else.
    if (at >= groups.size() || groups[at].code != 300 || groups[at].text != L"CELL_VALUE")
        return false;
    AcValue value;
    bool typed = false, ended = false;
    std::wstring shown;
    size_t i = at + 1;
    for (; i < groups.size() && !ended; ++i) {
        const AcDbDxfFiler::Item& g = groups[i];
        switch (g.code) {
        case 90:
            // Only the first group 90 sets the kind; later ones are ignored.
            if (!typed)
                value.type_ = static_cast<DataType>(g.integer), typed = true;
            break;
        case 91:
            value.integer_ = g.integer;
            break;
        case 140:
            value.reals_[0] = g.reals[0];
            break;
        case 11:
            value.reals_[0] = g.reals[0], value.reals_[1] = g.reals[1], value.reals_[2] = g.reals[2];
            break;
        case 1:
        case 2:
            // Text spread over several groups is joined in the order it comes.
            value.text_ += g.text;
            break;
        case 302:
            shown = g.text;
            break;
        case 94:
            value.unit_ = static_cast<UnitType>(g.integer);
            break;
        case 304:
            ended = true;
            break;
        case 330:
            // Without a filer the handle cannot be resolved, and the id keeps its default.
            if (filer)
                value.id_ = filer->idOf(g);
            break;
        default:
            break;
        }
    }
    // The groups ran out before the closing 304, so neither this value nor `at` is changed.
    if (!ended)
        return false;
    if (value.type_ == kDate) {
        std::tm t{};
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        // Year, month and day are enough, and missing time fields stay zero: "2024-03-05" reads as
        // midnight.
        if (std::swscanf(value.text_.c_str(), L"%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) >= 3) {
            t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi,
            t.tm_sec = s;
            value.integer_ = valueSecondsOf(t);
        }
        // The text was only a carrier for the date. Left in place, it would make this value
        // unequal to the same date built in memory.
        value.text_.clear();
    } else if (value.type_ != kString) {
        value.text_.clear();
    }
    if (value.type_ != kString && value.type_ != kLong && value.type_ != kDouble && value.type_ != kDate &&
        value.type_ != kPoint && value.type_ != k3dPoint && value.type_ != kObjectId) {
        // A kind the host does not hold: kept as the text the file shows.
        value = AcValue(shown.c_str());
    }
    *this = value;
    // `i` already stands one past the closing group, where the caller goes on reading.
    at = i;
    return true;
}
