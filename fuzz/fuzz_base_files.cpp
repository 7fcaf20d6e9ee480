// The same input is loaded as a maintenance, an operation and a report base
// file; every list that loads is written into a document.
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "fuzz_support.h"
#include "rel_exception.h"
#include "rel_maintenance.h"
#include "rel_operation.h"
#include "rel_print.h"

using namespace kestor_fuzz;

namespace {

template <typename List>
void load_and_write(List &list, const std::string &file)
{
    try {
        list.load_file_e(file);
    } catch (const rel::relException &) {
        return;
    }
    pugi::xml_document doc;
    list.to_xml(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string input = write_input("base.xml", data, size);
    rel::relMaintenanceList maintenances;
    rel::relOperationList operations;
    rel::relPrintList prints;
    load_and_write(maintenances, input);
    load_and_write(operations, input);
    load_and_write(prints, input);
    return 0;
}
