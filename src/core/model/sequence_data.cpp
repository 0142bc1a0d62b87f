#include "model/sequence_data.h"

namespace tolvane {

void SequenceData::DataInit() {
    for (int s = 0; s < kSequences; ++s) {
        TotalBytes = 0;
        SeqStepCount[s] = 0;
        SeqOffset[s] = 0;
        SeqData[s] = StoredSequence{};
    }
}

}  // namespace tolvane
