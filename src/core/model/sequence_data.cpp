/*
 * Empties the store, offsets and total; EditBuffer and CurrentSeq keep their values.
 */
#include "model/sequence_data.h"

namespace tolvane {

void SequenceData::DataInit() {
    TotalBytes = 0;
    SeqOffset = {};
    store = SequenceStore{};
}

}  // namespace tolvane
