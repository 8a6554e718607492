/*
 * Holds a table of spoiled bitfiles, each with the status code expected from the reader. Apart
 * from a few fixed texts, a maker starts from a fresh complete description and spoils it at one of
 * three stages: in the description, in the element tree built from it, or in the finished text.
 * Callers walk the table or look up one kind by name, then call its maker, and nothing is
 * generated before that call. Makers share no changing state, so they can run in any order and
 * repeatedly with the same result.
 */
#include "brokenBitfiles.h"

#include "bitfileGenerator.h"
#include "halvex/user/bitfile/bitfileStatusCodes.h"

namespace cvbitfilegen {

namespace {

// Both values come from the reader's own constants, so a renumbering there reaches the table by
// itself. In the table, malformed stands for content that is missing, unparsable or inconsistent,
// and unsupported for content that can be read but asks for too much, such as major version 8 or
// another encoding.
constexpr int32_t kMalformed = cvzeru::kBitfileErrorMalformed;
constexpr int32_t kUnsupported = cvzeru::kBitfileErrorUnsupported;

// Paths start below the root element and do not name it. They must follow the layout that
// buildTree() produces; when an element moves there, these paths and the literal ones in the table
// move with it.
constexpr const char* kChannels = "Project/CompilationResultsTree/CompilationResults/CvFpga/DmaChannelAllocationList";
constexpr const char* kBlocks = "Project/CompilationResultsTree/CompilationResults/CvFpga/RegisterBlockList";
constexpr const char* kCvFpga = "Project/CompilationResultsTree/CompilationResults/CvFpga";
constexpr const char* kRegisters = "QD/RegisterList";

// The one starting point of the variants. The edits below name its entries, such as "toHostDma",
// "fixedPointDma" and "regU32", so these must stay in completeSpec(). It must also stay acceptable
// to the reader as it is, or a variant could be refused for a reason other than its own.
BitfileSpec baseSpec() { return completeSpec(); }

// Spoils a value that the description can hold in a wrong form, such as a version kept as text or
// a signature one character short. The edit works on a local copy, so no variant leaks into the
// next.
template <typename Edit>
std::string fromSpec(Edit edit) {
  BitfileSpec spec = baseSpec();
  edit(spec);
  return generateBitfile(spec);
}

// Spoils what the description cannot express: a missing element, a lost attribute or wrong text in
// a field that is a number or boolean there. The edit runs between building and writing, so the
// rest of the document is still written normally.
template <typename Edit>
std::string fromTree(Edit edit) {
  const BitfileSpec spec = baseSpec();
  XmlElement root = buildTree(spec);
  edit(root);
  // The unedited description is needed again because the tree does not carry the byte-order mark
  // and the declaration.
  return writeDocument(root, spec);
}

// The unspoiled text, for variants that damage characters and not elements.
std::string valid() { return generateBitfile(baseSpec()); }

// Channels are found by their name attribute. The returned reference points into the tree, so an
// assignment through it changes the document that is written afterwards.
XmlElement& channel(XmlElement& root, const char* name) { return root.at(kChannels).childNamed("Channel", name); }
// Registers keep their name in a "Name" child element, unlike channels. That is why
// "register-no-name" removes a child while "channel-no-name" clears the attributes.
XmlElement& userRegister(XmlElement& root, const char* name) { return root.at(kRegisters).childWith("Register", "Name", name); }

// The body sees the tree as "root". Neither lambda captures anything, which the outer one needs to
// convert to the plain function pointer in BrokenKind::make. A comma in the body must stand inside
// parentheses, since the preprocessor would otherwise take it as a second macro argument.
#define TREE(body) [] { return fromTree([](XmlElement& root) { body; }); }
// The same for an edit of the description, which the body sees as "spec".
#define SPEC(body) [] { return fromSpec([](BitfileSpec& spec) { body; }); }
// The body changes the finished text in place. For "bad-tag", "<Project>" has 9 characters, so
// position 8 after its start is the ">", and the insertion yields <Project a="1>> with the quote
// left open. For "embedded-nul" the explicit length 5 is needed, because a string built from the
// bare literal would end at the NUL and append nothing.
#define TEXT(body) [] { std::string text = valid(); body; return text; }

// Names must be unique, as the lookup takes the first match, and they also become seed file names.
// Numbers sit at the edge of a rule: Offset 0x100000000 is 2^32, one more than 32 bits hold, and
// 0x20000000 bytes * 8 is again 2^32 bits, which would wrap to 0. Fixed point is tried at both
// ends, 0 and 65 for the word length, -2049 and 2048 for the integer part.
// "channel-incomplete-fxp" finds WordLength directly under DataType because that channel uses the
// SubType form; registers have an FXP element in between.
const std::vector<BrokenKind> kKinds = {
    // Syntax.
    {"empty-text", "no text at all", kMalformed, [] { return std::string(); }},
    {"not-xml", "text that is not XML", kMalformed, [] { return std::string("this is not a bitfile"); }},
    {"no-element", "only a declaration", kMalformed, [] { return std::string("<?xml version=\"1.0\"?>\n"); }},
    {"trailing-text", "characters after the root element", kMalformed, TEXT(text += "x")},
    {"truncated", "the text cut off inside the root", kMalformed, TEXT(text.resize(text.size() / 2))},
    {"bad-tag", "an unclosed attribute quote", kMalformed, TEXT(text.insert(text.find("<Project>") + 8, " a=\"1>"))},
    {"embedded-nul", "a NUL character after the root element", kMalformed, TEXT(text += std::string("\0<x/>", 5))},
    {"deep-nesting", "elements nested far deeper than any bitfile", kMalformed, [] { return deeplyNestedBitfile(100000); }},
    // Header.
    {"too-new", "OldestCompatibleMajorBitfileVersion 8", kUnsupported, SPEC(spec.oldestCompatibleMajorBitfileVersion = "8")},
    {"too-new-hex", "OldestCompatibleMajorBitfileVersion 0x8", kUnsupported, SPEC(spec.oldestCompatibleMajorBitfileVersion = "0x8")},
    {"bad-oldest-version", "OldestCompatibleMajorBitfileVersion not a number", kMalformed, SPEC(spec.oldestCompatibleMajorBitfileVersion = "seven")},
    {"negative-oldest-version", "OldestCompatibleMajorBitfileVersion -1", kMalformed, SPEC(spec.oldestCompatibleMajorBitfileVersion = "-1")},
    {"no-bitfile-version", "BitfileVersion missing", kMalformed, TREE(root.remove("BitfileVersion"))},
    {"single-number-version", "BitfileVersion 3", kMalformed, SPEC(spec.bitfileVersion = "3")},
    {"negative-bitfile-version", "BitfileVersion -3.1", kMalformed, SPEC(spec.bitfileVersion = "-3.1")},
    {"no-signature", "SignatureRegister missing", kMalformed, TREE(root.remove("SignatureRegister"))},
    {"short-signature", "SignatureRegister of 31 characters", kMalformed, SPEC(spec.signature.pop_back())},
    {"long-signature", "SignatureRegister of 33 characters", kMalformed, SPEC(spec.signature += "0")},
    // Project.
    {"no-project", "Project missing", kMalformed, TREE(root.remove("Project"))},
    {"no-target-class", "TargetClass missing", kMalformed, TREE(root.remove("Project/TargetClass"))},
    {"no-auto-run", "AutoRunWhenDownloaded missing", kMalformed, TREE(root.remove("Project/AutoRunWhenDownloaded"))},
    {"bad-auto-run", "AutoRunWhenDownloaded with a leading blank", kMalformed, TREE(root.at("Project/AutoRunWhenDownloaded").text = " true")},
    {"bad-enable-removal", "AllowImplicitEnableRemoval not a boolean", kMalformed, TREE(root.at("Project/AllowImplicitEnableRemoval").text = "1")},
    {"no-compilation-results-tree", "CompilationResultsTree missing", kMalformed, TREE(root.remove("Project/CompilationResultsTree"))},
    {"no-compilation-results", "CompilationResults missing", kMalformed, TREE(root.remove("Project/CompilationResultsTree/CompilationResults"))},
    {"bad-zynq-patch", "ZynqBsEnablePatch not a boolean", kMalformed, SPEC(spec.zynqBsEnablePatch = "maybe")},
    // Channel list.
    {"no-cvfpga", "CvFpga missing", kMalformed, TREE(root.remove(kCvFpga))},
    {"no-channel-list", "DmaChannelAllocationList missing", kMalformed, TREE(root.at(kCvFpga).remove("DmaChannelAllocationList"))},
    {"channel-no-name", "a Channel without its name attribute", kMalformed, TREE(channel(root, "toHostDma").attributes.clear())},
    {"channel-no-number", "a Channel without Number", kMalformed, TREE(channel(root, "toHostDma").remove("Number"))},
    {"channel-negative-number", "a Channel numbered -1", kMalformed, TREE(channel(root, "toHostDma").at("Number").text = "-1")},
    {"channel-no-elements", "a Channel without NumberOfElements", kMalformed, TREE(channel(root, "toHostDma").remove("NumberOfElements"))},
    {"channel-no-base-tag", "a Channel without BaseAddressTag", kMalformed, TREE(channel(root, "toHostDma").remove("BaseAddressTag"))},
    {"channel-no-implementation", "a Channel without Implementation", kMalformed, TREE(channel(root, "toHostDma").remove("Implementation"))},
    {"channel-no-data-type", "a Channel without DataType", kMalformed, TREE(channel(root, "toHostDma").remove("DataType"))},
    {"channel-empty-data-type", "a Channel whose DataType has no child", kMalformed, TREE(channel(root, "toHostDma").at("DataType").children.clear())},
    {"channel-unknown-type", "a Channel of an unknown type name", kMalformed, TREE(channel(root, "toHostDma").at("DataType").children[0].name = "Path")},
    {"channel-incomplete-fxp", "a fixed-point Channel without its word length", kMalformed, TREE(channel(root, "fixedPointDma").at("DataType").remove("WordLength"))},
    {"channel-three-byte-cluster", "a Cluster Channel of 12 bytes", kUnsupported, TREE(channel(root, "clusterDma").at("TransferSizeBytes").text = "12")},
    {"channel-no-user-visible", "a Channel without UserVisible", kMalformed, TREE(channel(root, "toHostDma").remove("UserVisible"))},
    {"channel-window-without-size", "WriteWindowAddressTag without WriteWindowSize", kMalformed, TREE(channel(root, "peerReader").remove("WriteWindowSize"))},
    {"channel-duplicate-number", "two Channels numbered 0", kMalformed, TREE(channel(root, "toHostDma").at("Number").text = "0")},
    {"channel-missing-zero", "no Channel numbered 0", kMalformed, TREE(channel(root, "fromHostDma").at("Number").text = "10")},
    {"channel-without-block", "a Channel whose base block is missing", kMalformed, TREE(root.at(kBlocks).children.erase(root.at(kBlocks).children.begin()))},
    {"no-register-block-list", "Channels but no RegisterBlockList", kMalformed, TREE(root.at(kCvFpga).remove("RegisterBlockList"))},
    {"peer-reader-without-window", "a peer-to-peer reader without its write-window block", kMalformed, TREE(root.at(kBlocks).childNamed("RegisterBlock", "windowPeerReader").attributes[0].second = "windowElsewhere")},
    {"shared-base-tag", "two Channels with one base tag", kMalformed, TREE(channel(root, "peerWriter").at("BaseAddressTag").text = "blockToHost")},
    {"register-block-no-offset", "a RegisterBlock without Offset", kMalformed, TREE(root.at(kBlocks).children[0].children.clear())},
    {"register-block-no-name", "a RegisterBlock without its name", kMalformed, TREE(root.at(kBlocks).children[0].attributes.clear())},
    {"bad-base-address-on-device", "BaseAddressOnDevice not a number", kMalformed, TREE(root.at(kCvFpga).add("BaseAddressOnDevice", "here"))},
    {"bad-dram-base", "Dram2DPBaseAddress not a number", kMalformed, TREE(root.at("Project/CompilationResultsTree/CompilationResults/TargetSpecificData").add("Dram2DPBaseAddress", "x"))},
    // Register list.
    {"no-qd", "QD missing", kMalformed, TREE(root.remove("QD"))},
    {"no-register-list", "RegisterList missing", kMalformed, TREE(root.remove(kRegisters))},
    {"register-no-name", "a Register without Name", kMalformed, TREE(userRegister(root, "regU32").remove("Name"))},
    {"register-no-offset", "a Register without Offset", kMalformed, TREE(userRegister(root, "regU32").remove("Offset"))},
    {"register-bad-offset", "a Register Offset beyond 32 bits", kMalformed, TREE(userRegister(root, "regU32").at("Offset").text = "0x100000000")},
    {"register-negative-offset", "a Register Offset of -16", kMalformed, TREE(userRegister(root, "regU32").at("Offset").text = "-16")},
    {"register-no-internal", "a Register without Internal", kMalformed, TREE(userRegister(root, "regU32").remove("Internal"))},
    {"register-no-indicator", "a Register without Indicator", kMalformed, TREE(userRegister(root, "regU32").remove("Indicator"))},
    {"register-no-access-may-timeout", "a Register without AccessMayTimeout", kMalformed, TREE(userRegister(root, "regU32").remove("AccessMayTimeout"))},
    {"register-no-datatype", "a Register without Datatype", kMalformed, TREE(userRegister(root, "regU32").remove("Datatype"))},
    {"register-empty-datatype", "a Register whose Datatype has no child", kMalformed, TREE(userRegister(root, "regU32").at("Datatype").children.clear())},
    {"array-no-type", "an Array register without Type", kMalformed, TREE(userRegister(root, "regU16Array").at("Datatype/Array").remove("Type"))},
    {"array-empty-type", "an Array register whose Type has no child", kMalformed, TREE(userRegister(root, "regU16Array").at("Datatype/Array/Type").children.clear())},
    {"fxp-word-length-too-long", "fixed point of word length 65", kMalformed, TREE(userRegister(root, "regFxp").at("Datatype/FXP/WordLength").text = "65")},
    {"fxp-word-length-zero", "fixed point of word length 0", kMalformed, TREE(userRegister(root, "regFxp").at("Datatype/FXP/WordLength").text = "0")},
    {"fxp-integer-length-too-large", "fixed point of integer word length 2048", kMalformed, TREE(userRegister(root, "regFxp").at("Datatype/FXP/IntegerWordLength").text = "2048")},
    {"fxp-integer-length-too-small", "fixed point of integer word length -2049", kMalformed, TREE(userRegister(root, "regFxp").at("Datatype/FXP/IntegerWordLength").text = "-2049")},
    {"fxp-bad-signed", "fixed point whose Signed is not a boolean", kMalformed, TREE(userRegister(root, "regFxp").at("Datatype/FXP/Signed").text = "yes")},
    {"cluster-no-size", "a Cluster register without any size", kMalformed, TREE(userRegister(root, "regClusterBytes").remove("TransferSizeBytes"))},
    {"cluster-size-wraps", "a Cluster of 0x20000000 bytes (bit count beyond 32 bits)", kMalformed, TREE(userRegister(root, "regClusterBytes").at("TransferSizeBytes").text = "0x20000000")},
    {"no-signature-register", "no QdSignature register", kMalformed, TREE(root.at(kRegisters).children.erase(root.at(kRegisters).children.begin()))},
    {"no-control-register", "no QdControl register", kMalformed, TREE(root.at(kRegisters).childWith("Register", "Name", "QdControl").at("Name").text = "qdcontrol")},
    // Bitstream.
    {"no-bitstream-version", "BitstreamVersion missing", kMalformed, TREE(root.remove("BitstreamVersion"))},
    {"bad-bitstream-version", "BitstreamVersion not a number", kMalformed, TREE(root.at("BitstreamVersion").text = "v4")},
    {"bad-encoding", "BitstreamEncoding base-64", kUnsupported, SPEC(spec.bitstreamEncoding = "base-64")},
    {"empty-encoding", "BitstreamEncoding empty", kUnsupported, SPEC(spec.bitstreamEncoding = "")},
    {"no-bitstream", "Bitstream missing", kMalformed, TREE(root.remove("Bitstream"))},
    {"no-icon", "QD without Icon", kMalformed, TREE(root.remove("QD/Icon"))},
    {"no-icon-image", "Icon without Image", kMalformed, TREE(root.remove("QD/Icon/Image"))},
    {"no-icon-mask", "Icon without Mask", kMalformed, TREE(root.remove("QD/Icon/Mask"))},
    {"no-icon-colors", "Icon without Colors", kMalformed, TREE(root.remove("QD/Icon/Colors"))},
};

#undef TREE
#undef SPEC
#undef TEXT

}  // namespace

// The table is filled during static initialization, so it must not be used from another source
// file's static initializers. After that it never changes, and references into it hold until the
// program ends.
const std::vector<BrokenKind>& brokenKinds() { return kKinds; }

// Compares exactly, case included. The result points into the table, so the caller must not free
// it.
const BrokenKind* findBrokenKind(const std::string& name) {
  for (const BrokenKind& kind : kKinds) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

// Depth 2 gives <n><n></n></n> inside "Nest", and depth 0 leaves "Nest" empty. The tags are
// balanced, so the depth is the only thing unusual about the file.
std::string deeplyNestedBitfile(size_t depth) {
  const BitfileSpec spec = baseSpec();
  XmlElement root = buildTree(spec);
  // The nesting is made as flat text, so no XmlElement chain of that depth has to be built,
  // written or destroyed, whatever depth is asked for.
  std::string nested;
  for (size_t i = 0; i < depth; ++i) nested += "<n>";
  for (size_t i = 0; i < depth; ++i) nested += "</n>";
  // A placeholder goes through the writer and is replaced afterwards, which puts the tags in as
  // markup and not as the element's text. It must not occur earlier in the document, because only
  // the first match is replaced.
  root.at("Project/CompilationResultsTree/CompilationResults").add("Nest", "@NEST@");
  std::string text = writeDocument(root, spec);
  // The 6 is the length of "@NEST@" and must change with it.
  text.replace(text.find("@NEST@"), 6, nested);
  return text;
}

}  // namespace cvbitfilegen
