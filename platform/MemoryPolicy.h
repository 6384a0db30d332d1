#pragma once

// Large blocks stay in the heap and the heap's top is kept instead of being
// handed back to the system and faulted in again. Big documents and printouts
// free and make blocks of megabytes over and over (imports, pastes, the PDF
// writer's page buffers); by default the C library maps each afresh or trims
// its heap after each, which costs more than the work itself. The heap's next
// few hundred megabytes of address space take huge pages where the system
// has them: first touches of fresh memory are what a big import pays most
// for. Called once per process by whatever first handles such data; later
// calls do nothing.
void KeepLargeBuffers();
