// Working out the value of a field code: each "%<...>%" expression by its evaluator (AcVar, AcDiesel,
// AcObjProp), the text between kept.
#pragma once

#include "db_internal.h"

#include <string>

namespace cadhost::db::fields {

struct Evaluation {
    std::wstring text;
    AcDbField::EvalStatus status = AcDbField::kSuccess;
    std::wstring error;
};

// The code with every expression replaced by its value ("####" where it cannot be worked out);
// `format` applies where an expression gives none.
Evaluation evaluate(const std::wstring& code, const std::wstring& format, AcDbDatabase* database);
// The code with every expression shown as "----" (not evaluated yet).
std::wstring unevaluatedText(const std::wstring& code);
// The evaluator of the first expression, or "_text" for a code without one.
std::wstring firstEvaluator(const std::wstring& code);

} // namespace cadhost::db::fields
