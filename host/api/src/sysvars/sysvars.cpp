// System variables: a typed store with read-only and computed variables, read and written through
// result buffers.
#include "host_state.h"

#include <cstdlib>
#include <map>
#include <unordered_map>

using namespace cadhost::detail;
using cadhost::record;

namespace {

// `type` says which of the value fields counts. RTPOINT occurs too, for variables registered by a
// provider, and uses `point`.
struct Variable {
    std::wstring name;
    int type = RTSHORT; // RTSHORT, RTLONG, RTREAL, RTSTR or RT3DPOINT
    short shortValue = 0;
    int32_t longValue = 0;
    double realValue = 0;
    double point[3] = {0, 0, 0};
    std::wstring text;
    // Stops acedSetVar only; refresh and provide still write the value.
    bool readOnly = false;
    // Makes acedGetVar fail while sets go on working. Cleared when the store is filled again.
    bool unreadable = false;
    // Successful acedSetVar calls, whether a provider or the store took the value; zero again
    // after a refill.
    int setCount = 0;
};

// `type` matters only when the name has to be added to the store; a variable already there keeps
// its own.
struct Provided {
    std::wstring name;
    int type;
    VariableProvider provider;
};

struct Store {
    std::vector<Variable> variables;
    std::vector<Provided> provided; // kept across resets
    // The variables' places by upper-case name (the first of a name), extended as variables are
    // added and made anew when the store is filled: programs read variables at every command.
    std::unordered_map<std::wstring, size_t> places;
    size_t placed = 0; // the variables the index covers

    // First indexes whatever was added since the last call, then looks up the upper-case name. The
    // index holds positions, not pointers, because the vector may move its elements as it grows.
    // For the same reason the pointer returned is good only until a variable is added.
    Variable* find(const std::wstring& name) {
        for (; placed < variables.size(); ++placed)
            places.emplace(upper(variables[placed].name), placed);
        const auto it = places.find(upper(name));
        return it == places.end() ? nullptr : &variables[it->second];
    }
};

Variable shortVar(const wchar_t* name, short value, bool readOnly = false) {
    Variable v;
    v.name = name;
    v.type = RTSHORT;
    v.shortValue = value;
    v.readOnly = readOnly;
    return v;
}

Variable realVar(const wchar_t* name, double value) {
    Variable v;
    v.name = name;
    v.type = RTREAL;
    v.realValue = value;
    return v;
}

Variable textVar(const wchar_t* name, const wchar_t* value, bool readOnly = false) {
    Variable v;
    v.name = name;
    v.type = RTSTR;
    v.text = value;
    v.readOnly = readOnly;
    return v;
}

Variable pointVar(const wchar_t* name) {
    Variable v;
    v.name = name;
    v.type = RT3DPOINT;
    return v;
}

// The pointer leads into the vector of providers and does not outlast the next registration of a
// new name.
const Provided* providerOf(Store& store, const std::wstring& name) {
    for (const Provided& p : store.provided)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

// The provider's value, when it answers one, takes the variable's place for this read.
void provide(Store& store, Variable& v) {
    const Provided* p = providerOf(store, v.name);
    if (!p || !p->provider.get)
        return;
    const std::optional<VariableValue> value = p->provider.get();
    if (!value)
        return;
    // All the fields are copied, whatever the type, since acedGetVar picks one by the variable's
    // type afterwards. They stay in the variable until something writes it again.
    v.shortValue = static_cast<short>(value->integer);
    v.longValue = value->integer;
    v.realValue = value->real;
    for (int i = 0; i < 3; ++i)
        v.point[i] = value->point[i];
    v.text = value->text;
}

void fill(Store& store) {
    // The index has to be emptied with the list it describes; old positions would lead to other
    // variables once the list is replaced. Set counts and unreadable marks go with the old
    // variables, while the providers remain.
    store.places.clear();
    store.placed = 0;
    store.variables = {
        shortVar(L"TILEMODE", 1),
        shortVar(L"CVPORT", 2),
        shortVar(L"ORTHOMODE", 0),
        shortVar(L"OSMODE", 0),
        shortVar(L"CMDECHO", 1),
        shortVar(L"AUTOSNAP", 63),
        shortVar(L"LWDISPLAY", 0),
        shortVar(L"DYNMODE", 3),
        shortVar(L"TEMPOVERRIDES", 1),
        shortVar(L"PROXYNOTICE", 1),
        shortVar(L"PDMODE", 0),
        shortVar(L"MEASUREMENT", 1),
        shortVar(L"SORTENTS", 127),
        shortVar(L"PSLTSCALE", 1),
        shortVar(L"FILEDIA", 0),
        shortVar(L"CMDACTIVE", 0, true),
        realVar(L"HPGAPTOL", 0.0),
        realVar(L"TEXTSIZE", 2.5),
        realVar(L"CELTSCALE", 1.0),
        realVar(L"LTSCALE", 1.0),
        textVar(L"WSCURRENT", L"Drafting"),
        textVar(L"CMDNAMES", L"", true),
        textVar(L"DWGNAME", L"", true),
        textVar(L"DWGPREFIX", L"", true),
        textVar(L"ACADVER", L"", true),
        pointVar(L"LASTPOINT"),
        shortVar(L"USERI1", 0),
        shortVar(L"USERI2", 0),
        shortVar(L"USERI3", 0),
        realVar(L"USERR1", 0.0),
        realVar(L"USERR2", 0.0),
        realVar(L"USERR3", 0.0),
        textVar(L"USERS1", L""),
        textVar(L"USERS2", L""),
        textVar(L"USERS3", L""),
        shortVar(L"GRIPSIZE", 5),
        shortVar(L"APERTURE", 10),
        shortVar(L"LIMCHECK", 0),
        // Picking, grips and dynamic input as the input point manager and jigs read them.
        shortVar(L"PICKBOX", 3),
        shortVar(L"GRIPTIPS", 1),
        shortVar(L"DYNPROMPT", 1),
        shortVar(L"DYNPICOORDS", 0),
        shortVar(L"DYNPIFORMAT", 0),
        shortVar(L"DYNPIVIS", 1),
        shortVar(L"DYNDIGRIP", 31),
        shortVar(L"DYNDIVIS", 1),
        shortVar(L"DYNTOOLTIPS", 1),
        // External references: BIND's kind (0 bind, 1 insert), whether references load.
        shortVar(L"BINDTYPE", 0),
        shortVar(L"XLOADCTL", 2),
    };
    // Variables of other areas that the store does not have yet: their value without a drawing.
    for (const Provided& p : store.provided)
        if (!store.find(p.name)) {
            // Starts as zero or an empty text. Adding to `variables` here does not disturb the
            // loop, which runs over `provided`, and the next find indexes the new entry.
            Variable v;
            v.name = p.name;
            v.type = p.type;
            v.readOnly = !p.provider.set;
            store.variables.push_back(v);
        }
}

// Created and filled on first use, so providers of other files can register during static
// initialization in whatever order those files come.
Store& store() {
    static Store& s = *new Store; // lives as long as the process
    static bool filled = false;
    if (!filled) {
        filled = true;
        fill(s);
    }
    return s;
}

// Variables the host computes from its own state when they are read.
void refresh(Variable& v) {
    // Writes into the stored variable, the read-only ones included, since the flag binds only
    // acedSetVar. Names not listed here are left as they are.
    if (sameName(v.name, L"CMDNAMES")) {
        std::wstring names;
        // Names are joined by an apostrophe: LINE and ZOOM give LINE'ZOOM.
        for (const auto& n : runningCommands())
            names += (names.empty() ? L"" : L"'") + n;
        v.text = names;
    } else if (sameName(v.name, L"CMDACTIVE")) {
        v.shortValue = runningCommands().empty() ? 0 : 1;
    } else if (sameName(v.name, L"DWGNAME") || sameName(v.name, L"DWGPREFIX")) {
        AcApDocument* document = acDocManager->curDocument();
        std::wstring file = document ? document->fileName() : L"";
        auto slash = file.find_last_of(L'\\');
        if (sameName(v.name, L"DWGNAME"))
            v.text = document ? document->docTitle() : L"";
        else
            v.text = slash == std::wstring::npos ? L"" : file.substr(0, slash + 1);
    } else if (sameName(v.name, L"ACADVER")) {
        v.text = acrxProductVersion();
    }
}

// Reals are not rounded or converted, so a short or long variable kept in the store refuses even
// 1.0.
bool integral(const resbuf* value, int64_t& out) {
    switch (value->restype) {
    case RTSHORT:
        out = value->resval.rint;
        return true;
    case RTLONG:
        out = value->resval.rlong;
        return true;
    default:
        return false;
    }
}

// Text for the call record only. It goes by kind, so group codes print as well as the RT types;
// names, binary chunks and 64-bit integers appear as a question mark.
std::string shown(const resbuf* value) {
    switch (acutResbufKind(value->restype)) {
    case ResbufKind::Short:
        return std::to_string(value->resval.rint);
    case ResbufKind::Long:
        return std::to_string(value->resval.rlong);
    case ResbufKind::Real:
        return narrow(formatNumber(value->resval.rreal));
    case ResbufKind::String:
        return "\"" + narrow(value->resval.rstring ? value->resval.rstring : L"") + "\"";
    case ResbufKind::Point:
        return narrow(formatNumber(value->resval.rpoint[0]) + L"," + formatNumber(value->resval.rpoint[1]) +
                      L"," + formatNumber(value->resval.rpoint[2]));
    default:
        return "?";
    }
}

} // namespace

// The call is recorded before anything is checked, so failed reads are in the record too. The
// value is then brought up to date in the store and copied out by the variable's type.
int acedGetVar(const ACHAR* name, resbuf* result) {
    const std::wstring key = name ? name : L"";
    record("acedGetVar(" + narrow(upper(key)) + ")");
    if (!result || key.empty())
        return RTERROR;
    // Comes before the lookup, so a fault replaces the whole read and leaves the store untouched.
    if (auto fault = cadhost::takeFault("acedGetVar", upper(key)))
        return *fault;
    Variable* v = store().find(key);
    if (!v || v->unreadable)
        return RTERROR;
    // refresh runs first and provide second, so a provider's value wins over a computed one.
    refresh(*v);
    provide(store(), *v);
    // Makes the caller's buffer a complete chain of one, whatever it held before.
    result->rbnext = nullptr;
    result->restype = static_cast<short>(v->type);
    switch (v->type) {
    case RTSHORT:
        result->resval.rint = v->shortValue;
        break;
    case RTLONG:
        result->resval.rlong = v->longValue;
        break;
    case RTREAL:
        result->resval.rreal = v->realValue;
        break;
    case RTSTR:
        // A copy that the caller owns and releases, for example with acutDelString.
        result->resval.rstring = acutNewString(v->text.c_str());
        break;
    default:
        for (int i = 0; i < 3; ++i)
            result->resval.rpoint[i] = v->point[i];
    }
    return RTNORM;
}

// Tries the provider first and the store second. Each refusal returns before anything is written,
// so a failed set leaves the stored value and the count as they were.
int acedSetVar(const ACHAR* name, const resbuf* value) {
    const std::wstring key = name ? name : L"";
    record("acedSetVar(" + narrow(upper(key)) + ", " + (value ? shown(value) : std::string("null")) + ")");
    if (!value || key.empty())
        return RTERROR;
    if (auto fault = cadhost::takeFault("acedSetVar", upper(key)))
        return *fault;
    Variable* v = store().find(key);
    if (!v || v->readOnly)
        return RTERROR;
    // Any code from the provider, success or error, is final. Only when it answers nothing, as
    // LTSCALE does without a drawing, does the value go into the store below.
    if (const Provided* p = providerOf(store(), key); p && p->provider.set)
        if (const std::optional<int> rc = p->provider.set(*value)) {
            if (*rc == RTNORM)
                ++v->setCount;
            return *rc;
        }
    int64_t whole = 0;
    switch (v->type) {
    case RTSHORT:
        // Checked before the cast, which would otherwise change the number: the long 40000 is
        // refused, 300 is taken from either integer type.
        if (!integral(value, whole) || whole < -32768 || whole > 32767)
            return RTERROR;
        v->shortValue = static_cast<short>(whole);
        break;
    case RTLONG:
        if (!integral(value, whole))
            return RTERROR;
        v->longValue = static_cast<int32_t>(whole);
        break;
    case RTREAL:
        // Integers are welcome for a real variable: the short 2 is stored as 2.0.
        if (integral(value, whole))
            v->realValue = static_cast<double>(whole);
        else if (value->restype == RTREAL || value->restype == RTANG)
            v->realValue = value->resval.rreal;
        else
            return RTERROR;
        break;
    case RTSTR:
        // The type is tested first, as rstring is meaningful only for a string buffer. An empty
        // text is accepted.
        if (value->restype != RTSTR || !value->resval.rstring)
            return RTERROR;
        v->text = value->resval.rstring;
        break;
    default:
        if (value->restype != RTPOINT && value->restype != RT3DPOINT)
            return RTERROR;
        // An RTPOINT counts as 2D, so its third number is not used: (5,6,9) is stored as (5,6,0).
        for (int i = 0; i < 3; ++i)
            v->point[i] = value->restype == RTPOINT && i == 2 ? 0.0 : value->resval.rpoint[i];
    }
    ++v->setCount;
    return RTNORM;
}

namespace cadhost {

// An unknown name is ignored; no variable is created for it.
void setVariableUnreadable(const std::wstring& name, bool unreadable) {
    if (Variable* v = store().find(name))
        v->unreadable = unreadable;
}

// Zero also stands for an unknown name.
int variableSetCount(const std::wstring& name) {
    Variable* v = store().find(name);
    return v ? v->setCount : 0;
}

namespace detail {

// Variables that exist only through a provider are added again by fill, so they survive the reset
// with an empty value.
void resetVariables() {
    fill(store());
}

void provideVariable(const wchar_t* name, int type, VariableProvider provider) {
    // Registering a name again replaces its provider in place, so there is one provider per name
    // and the last one counts.
    Store& s = store();
    for (Provided& p : s.provided)
        if (sameName(p.name, name)) {
            p = Provided{name, type, std::move(provider)};
            return;
        }
    s.provided.push_back(Provided{name, type, std::move(provider)});
    // A variable the store already has keeps its value, type and read-only flag, so a provider
    // without a setter does not make it read-only.
    if (!s.find(name)) {
        Variable v;
        v.name = name;
        v.type = type;
        // Asks the stored provider, because the parameter was moved from above.
        v.readOnly = !s.provided.back().provider.set;
        s.variables.push_back(v);
    }
}

// Reads the store alone, without refresh or a provider, so a variable kept in the drawing answers
// with the store's copy. The fallback serves unknown names and other types.
int getShortVariable(const wchar_t* name, int fallback) {
    Variable* v = store().find(name);
    return v && v->type == RTSHORT ? v->shortValue : fallback;
}

} // namespace detail
} // namespace cadhost
