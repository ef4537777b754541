// Cutting a <softwarelists> document into one document per list: the
// prolog before each, line numbers kept, markup that only looks like a
// list passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/software_lists.h"

namespace {

const std::string kProlog =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE softwarelists [\n<!ELEMENT softwarelists (softwarelist*)>\n"
    "<!ENTITY pub \"A > B\">\n<!-- ]> -->\n]>\n";

TEST(SoftwareListsDocument, EachListWithThePrologOnItsOwnLines) {
  // The list tag in the comment must not start a piece, and the end tag inside CDATA must not
  // close one.
  const std::string document = kProlog +
                               "<softwarelists>\n"                                           // line 7
                               "\t<!-- <softwarelist name=\"no\"> -->\n"                     // 8
                               "\t<softwarelist name=\"nes\" description=\"a > b\">\n"       // 9
                               "\t\t<software name=\"smb\"><![CDATA[</softwarelist>]]></software>\n"  // 10
                               "\t</softwarelist>\n"                                         // 11
                               "\t<softwarelist name='empty'/>\n"                            // 12
                               "\t<softwarelist name=\"snes\"></softwarelist >\n"            // 13
                               "</softwarelists>\n";
  std::vector<SoftwareListPiece> lists;
  ASSERT_TRUE(cutSoftwareLists(document, lists));
  // Stops the test here on a wrong count, since the indexing below would run past the end of the
  // vector.
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0].name, "nes");
  EXPECT_EQ(lists[0].document,
            kProlog + "\n\n<softwarelist name=\"nes\" description=\"a > b\">\n"
                      "\t\t<software name=\"smb\"><![CDATA[</softwarelist>]]></software>\n"
                      "\t</softwarelist>\n");
  EXPECT_EQ(lists[1].name, "empty");
  EXPECT_EQ(lists[1].document, kProlog + "\n\n\n\n\n<softwarelist name='empty'/>\n");
  EXPECT_EQ(lists[2].name, "snes");
  EXPECT_EQ(lists[2].document, kProlog + "\n\n\n\n\n\n<softwarelist name=\"snes\"></softwarelist >\n");
}

TEST(SoftwareListsDocument, OtherRootsAndUnendedLists) {
  std::vector<SoftwareListPiece> lists;
  EXPECT_FALSE(cutSoftwareLists("<softwarelist name=\"a\"></softwarelist>", lists));
  EXPECT_FALSE(cutSoftwareLists("<?xml version=\"1.0\"?><mame/>", lists));
  EXPECT_FALSE(cutSoftwareLists("<softwarelists><softwarelist name=\"a\">", lists));
  EXPECT_FALSE(cutSoftwareLists("", lists));
  EXPECT_TRUE(cutSoftwareLists("<softwarelists></softwarelists>", lists));
  // The calls above share this vector, so nothing from them may be left in it, not even the
  // complete list that stood without a container.
  EXPECT_TRUE(lists.empty());
}

}  // namespace
