// The usage listing of a set: what the set tells of its options, handed to the one writer
// (listing.hpp), by the extension when the set has settings.
#include "quiz/presentation/listing.hpp"

#include <vector>

#include "quiz/internal/option_record.hpp"
#include "quiz/internal/set_extension.hpp"
#include "quiz/options.hpp"

namespace quiz {

void OptionSet::writeListing(TextSink& sink, std::string_view programName) const {
  using internal::ListingScope;
  if (extension_ != nullptr) {
    extension_->writeListing(*this, internal::RecordChain(first_), sink, programName);
    return;
  }
  sink.write(internal::usageLine<ListingScope::plain>(settings(), {}, programName));
  for (const OptionRecord* option : inNameOrder())
    sink.write(internal::optionEntry<ListingScope::plain>(info(*option), internal::kPlainLayout));
}

void OptionSet::writeUsage(TextSink& sink, std::string_view programName) const {
  writeListing(sink, programName);
}

}  // namespace quiz
