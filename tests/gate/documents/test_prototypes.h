// Concrete classes on the prototype bases for tests: what the host-object wrappers implement
// answers E_NOTIMPL or a neutral value.
#pragma once

#include "documents/CDbEntityPrototype.h"
#include "documents/CDbObjectPrototype.h"
#include "support/plain_db_objects.h"

namespace krs::test {

class TestObject : public PlainDocumentOperations<CDbObjectPrototype> {};

class TestEntity : public PlainDocumentOperations<PlainEntityProperties<CDbEntityPrototype>> {};

} // namespace krs::test
