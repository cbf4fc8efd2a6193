#include "indexing.h"

namespace kit {

IndexOutcome index_image(Image&, const IndexRule&) {
    return {IndexStatus::indexed};
}

void report_indexing(const IndexOutcome&, const char*) {}

} // namespace kit
