// Guarding the values read from an XML listing against entities that the
// parser cannot expand.
//
// A document whose DOCTYPE names an external DTD subset may declare
// entities there; the parser does not read external subsets, so it cannot
// tell an undeclared entity from one declared out of its sight, and by the
// XML rules it then passes over such a reference: in text it reports a
// skipped entity, in an attribute value it drops the reference silently.
// A game name "caf&eacute;" would become "caf", a different game. The
// reader therefore checks the raw start tags of the elements whose
// attributes it keeps: a reference (other than a character reference) to
// an entity that is neither predefined (amp, lt, gt, quot, apos) nor
// declared in the document's internal subset makes the listing fail to
// load. The raw bytes are read as ASCII, which holds for every encoding
// the parser reads except UTF-16; the reader hands over a tag of a UTF-16
// document converted to UTF-8 (a tag still in UTF-16, its "<" not a byte
// of its own, is not checked). A document without an external subset
// needs no check: there the parser itself refuses an undeclared entity.
#ifndef ROMDELTA_LISTING_XML_XML_ENTITY_GUARD_H_
#define ROMDELTA_LISTING_XML_XML_ENTITY_GUARD_H_

#include <functional>
#include <set>
#include <string>
#include <string_view>

struct XmlEntityGuard {
  bool active = false;  // the DOCTYPE names an external subset
  // General entities of the internal subset, in a set: a document may
  // declare many and refer to them many times, and each reference is one
  // look-up.
  std::set<std::string, std::less<>> declared;
};

// Whether the raw start tag refers to an entity that is neither predefined
// nor declared. Always false for a tag in UTF-16.
bool hasUndeclaredEntity(const XmlEntityGuard& guard, std::string_view rawTag);

#endif  // ROMDELTA_LISTING_XML_XML_ENTITY_GUARD_H_
