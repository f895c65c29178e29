#pragma once

namespace qorbel {

/// Makes the settings for speed that hold for the whole process, and so are not a library's to make. The stand-alone
/// program calls it before it does anything else.
void kvxTuneProcess();

} // namespace qorbel
