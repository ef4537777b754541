// A <softwarelists> document (several software lists in one file, as MAME
// writes them for all its lists at once) cut into one document per list,
// so that each is read as a software list file of its own.
//
// The document's prolog (everything before its root: the XML declaration,
// the document type declaration with any entities it declares) stands
// before each list, followed by as many line ends as the document has
// between its root and the list's start, so that the reader's line numbers
// in an error are those of the document. Lists are found at the root's
// first level: comments, CDATA sections, processing instructions and
// quoted attribute values are passed over, a list ends at its first
// </softwarelist> (lists do not nest), an empty <softwarelist .../> is a
// list too. UTF-8 documents only.
#ifndef ROMDELTA_LISTING_SOFTWARE_LISTS_H_
#define ROMDELTA_LISTING_SOFTWARE_LISTS_H_

#include <string>
#include <string_view>
#include <vector>

struct SoftwareListPiece {
  std::string name;      // its name attribute (may be empty)
  std::string document;  // the prolog, the line ends, the list
};

// Cuts the document into its lists. Returns false when its root is not
// <softwarelists>, or a list does not end.
bool cutSoftwareLists(std::string_view document, std::vector<SoftwareListPiece>& lists);

#endif  // ROMDELTA_LISTING_SOFTWARE_LISTS_H_
