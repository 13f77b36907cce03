// The editor object stands with the engine and opens without a host view.
#include "editor_fixture.h"

TEST_F(EditorTest, OpensAndClosesWithoutAHostView) {
    ASSERT_TRUE(openEditor());
    EXPECT_TRUE(fx->isEditorOpen());
    editor()->close();
    EXPECT_FALSE(fx->isEditorOpen());
}
