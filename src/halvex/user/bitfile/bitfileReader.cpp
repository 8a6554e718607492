/*
 * Turns the text of a bitfile into the fields of a Bitfile by walking its XML tree. read drives
 * the steps: header and project, then the channel list, the registers, the bitstream, and last a
 * printed copy without it. Later steps build on earlier ones through the shared bitfile_: the
 * target class helps choose the register base, and that base goes into the registers. A failed
 * check throws and ends the read.
 */
#include "halvex/user/bitfile/bitfileReader.h"

#include <cstring>

#include "halvex/user/bitfile/bitfileDmaChannelList.h"
#include "halvex/user/bitfile/bitfileFailure.h"
#include "halvex/user/bitfile/typeFromName.h"
#include "halvex/user/bitfile/xmlEntities.h"
#include "halvex/user/bitfile/xmlPrinter.h"
#include "halvex/user/bitfile/xmlValues.h"

namespace cvzeru {

using namespace bitfilexml;

namespace {

constexpr size_t kSignatureLength = 32;
constexpr uint32_t kDefaultInterruptEnableOffset = 0x1FFE4;
// Distance from the enable register to the status register when the file gives no status offset:
// 0x1FFE4 + 12 = 0x1FFF0 with the default above.
constexpr uint32_t kInterruptStatusAfterEnable = 12;
constexpr uint32_t kDefaultDiagramResetOffset = 0x7FFC;

// Lowers just the letters of text, and just ASCII ones, so word must be given in lower case or it
// cannot match.
bool equalsIgnoringCase(const std::string& text, const char* word) {
  if (text.size() != std::strlen(word)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

void BitfileReader::read(const char* xmlText, size_t length) {
  const XmlDocument document(xmlText, length);
  Node* root = document.root();
  readHeader(root);
  const Node* project = requireChild(root, "Project");
  readProject(project);
  Node* compilationResults = readCompilationResults(project);
  bitfile_.compilationResults = printNode(compilationResults);
  BitfileDmaChannelList channels(compilationResults);
  // Needs the target class from readProject, and must come before readRegisters, which copies the
  // base into every RegisterInfo it builds.
  bitfile_.registerBaseOffset = channels.getRegisterBaseOffset(bitfile_.targetClass);
  readRegisters(root);
  applySpecialRegisterDefaults();
  bitfile_.bitstreamVersion = getNodeU32(requireChild(root, "BitstreamVersion"));
  // Moves the list out of channels, so nothing after this may read its FIFOs. The DRAM address
  // below is a separate field and is unaffected.
  bitfile_.fifos = channels.takeFifos();
  bitfile_.dram2DPBaseAddress = channels.getDram2DPBaseAddress(kDefaultDram2DPBaseAddress);
  readBitstream(root);
  // Must stay last: it empties elements of the tree, among them the Bitstream that readBitstream
  // decodes.
  printWithoutBitstream(root);
}

void BitfileReader::readHeader(const Node* root) {
  if (const Node* oldest = findChild(root, "OldestCompatibleMajorBitfileVersion")) {
    // Version 7 is accepted and 8 refused. A file without the element passes this check.
    if (getNodeU32(oldest) > kNewestMajorBitfileVersion) failUnsupported("bitfile too new", getNodeText(oldest));
  }
  parseBitfileVersion(requireChild(root, "BitfileVersion"));
  std::string signature = getNodeText(requireChild(root, "SignatureRegister"));
  if (signature.size() != kSignatureLength) failMalformed("SignatureRegister is not 32 characters", signature);
  bitfile_.signature = std::move(signature);
}

void BitfileReader::readProject(const Node* project) {
  bitfile_.targetClass = getNodeText(requireChild(project, "TargetClass"));
  bitfile_.autoRunWhenDownloaded = getNodeBool(requireChild(project, "AutoRunWhenDownloaded"));
  // An absent element leaves the field at its default of false.
  if (const Node* removal = findChild(project, "AllowImplicitEnableRemoval"))
    bitfile_.allowImplicitEnableRemoval = getNodeBool(removal);
  // These two are set by the mere presence of the element, whatever its text; even "false" inside
  // it would set them.
  bitfile_.resetNotSupported = findChild(project, "ResetNotSupported") != nullptr;
  bitfile_.abortNotSupported = findChild(project, "AbortNotSupported") != nullptr;
}

Node* BitfileReader::readCompilationResults(const Node* project) {
  Node* compilationResults = requireChild(requireChild(project, "CompilationResultsTree"), "CompilationResults");
  if (const Node* cvZeru = findChild(compilationResults, "CvZeru")) {
    // Only its form is checked.
    if (const Node* patch = findChild(cvZeru, "ZynqBsEnablePatch")) getNodeBool(patch);
  }
  return compilationResults;
}

void BitfileReader::readRegisters(const Node* root) {
  const Node* list = requireChild(requireChild(root, "QD"), "RegisterList");
  for (const Node* element = list->first_node(); element; element = element->next_sibling()) {
    if (element->type() != rapidxml::node_element) continue;
    if (std::string_view(element->name(), element->name_size()) != "Register") continue;
    readRegister(element);
  }
}

void BitfileReader::readRegister(const Node* element) {
  std::string name = getNodeText(requireChild(element, "Name"));
  const uint32_t offset = getNodeU32(requireChild(element, "Offset"));
  // Internal registers do not enter the public list: the five names below set an offset in the
  // Bitfile, and others are dropped. They return before Indicator, AccessMayTimeout and the type
  // are read, so they may lack those.
  if (getNodeBool(requireChild(element, "Internal"))) {
    static const struct {
      const char* name;
      uint32_t Bitfile::*offset;
    } kSpecial[] = {
        {"QdSignature", &Bitfile::signatureRegisterOffset},
        {"QdControl", &Bitfile::controlRegisterOffset},
        {"DiagramReset", &Bitfile::diagramResetRegisterOffset},
        {"InterruptEnable", &Bitfile::interruptEnableRegisterOffset},
        {"InterruptStatus", &Bitfile::interruptStatusRegisterOffset},
    };
    for (const auto& special : kSpecial) {
      // If a name occurs twice, the later register's offset replaces the earlier one.
      if (name == special.name) bitfile_.*special.offset = offset;
    }
    return;
  }
  const bool indicator = getNodeBool(requireChild(element, "Indicator"));
  const bool accessMayTimeout = getNodeBool(requireChild(element, "AccessMayTimeout"));
  const RegisterType type = parseRegisterType(element);
  uint8_t variant = 0;
  if (type.isArray) variant |= RegisterDescriptor::kVariantArray;
  // An indicator is read-only for the host, so everything else gets the writable bit. A writable
  // array carries both bits.
  if (!indicator) variant |= RegisterDescriptor::kVariantWritable;
  const RegisterInfo info(RegisterDescriptor(variant, type.type), bitfile_.registerBaseOffset, offset,
                          accessMayTimeout);
  bitfile_.registers.emplace_back(info, std::move(name));
}

// Runs after readRegisters, when an offset still at kNoOffset means the file named no such
// register. Signature and control have no default and fail the read.
void BitfileReader::applySpecialRegisterDefaults() {
  if (bitfile_.signatureRegisterOffset == Bitfile::kNoOffset || bitfile_.controlRegisterOffset == Bitfile::kNoOffset)
    failMalformed("QdSignature or QdControl register missing");
  if (bitfile_.interruptEnableRegisterOffset == Bitfile::kNoOffset)
    bitfile_.interruptEnableRegisterOffset = kDefaultInterruptEnableOffset;
  // Derived from the enable offset, so that one has to be settled first. A file that gives just an
  // enable offset of 0x100 gets 0x10C here.
  if (bitfile_.interruptStatusRegisterOffset == Bitfile::kNoOffset)
    bitfile_.interruptStatusRegisterOffset = bitfile_.interruptEnableRegisterOffset + kInterruptStatusAfterEnable;
  if (bitfile_.diagramResetRegisterOffset == Bitfile::kNoOffset)
    bitfile_.diagramResetRegisterOffset = kDefaultDiagramResetOffset;
}

void BitfileReader::readBitstream(const Node* root) {
  findChild(root, "BitstreamMD5");  // not interpreted
  if (const Node* encoding = findChild(root, "BitstreamEncoding")) {
    const std::string name = getNodeText(encoding);
    if (!equalsIgnoringCase(name, "base64")) failUnsupported("BitstreamEncoding other than base64", name);
  }
  // Entities have to be resolved before decoding. The decoder skips '&', '#' and ';' but would
  // take the digits of "&#10;" as base64 data and shift all that follows.
  const std::string_view raw = rawNodeText(requireChild(root, "Bitstream"));
  // Base64 has no '&'; only a text with entities needs the decoded copy.
  if (raw.find('&') == std::string_view::npos) {
    bitfile_.bitstream = Bitstream::decodeBase64(raw);
  } else {
    bitfile_.bitstream = Bitstream::decodeBase64(decodeEntities(raw));
  }
}

void BitfileReader::printWithoutBitstream(Node* root) {
  Node* icon = requireChild(requireChild(root, "QD"), "Icon");
  // All four elements are looked up before one is emptied, and each is required: a file without an
  // icon mask fails here, although its bitstream has been decoded by then.
  Node* parts[] = {requireChild(icon, "Image"), requireChild(icon, "Mask"), requireChild(icon, "Colors"),
                   requireChild(root, "Bitstream")};
  for (Node* part : parts) emptyElement(part);
  // The tree is printed after the emptying, so the elements remain in the text without their
  // content. The compilation results were printed earlier and are not affected.
  bitfile_.xmlWithoutBitstream = printNode(root);
}

}  // namespace cvzeru
