// The geometries frame on the sample scene: the tree's shape, visibility toggled by activation, the
// material selector for submeshes, and deletion, with a geometry named like a visibility item.
#include "EditorTestScene.h"

#include "GuiCommon/GeometriesListFrame.h"
#include "GuiCommon/GeometryTreeItemData.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/SceneNode.h"

namespace
{
	using GuiCommon::GeometriesListFrame;

	// Opens the geometries frame on the test scene and checks the tree against the scene. Each
	// test prepares the scene first and calls Open after that, since the tree is compared with the
	// scene as it stood at opening. Activation and deletion go in as events on the frame, and the
	// effects are read back from the scene, the tree items and the material selector. Items are
	// found by their place in the tree, because a geometry may bear the same text as a visibility
	// item.
	class GeometriesListFrameTest : public TrivetTest::EditorTest
	{
	protected:
		void TearDown() override
		{
			// The frame is still null when an assertion stops a test before Open. It goes before
			// the base class tears down the scene and host it was built with.
			if ( m_pFrame )
			{
				m_pFrame->Destroy();
			}

			EditorTest::TearDown();
		}

		GeometriesListFrame * Open()
		{
			m_pFrame = new GeometriesListFrame( Materials(), m_pHost, wxT( "unused" ), m_pScene, wxDefaultPosition, wxSize( 200, 300 ) );
			m_pFrame->Show();
			return m_pFrame;
		}

		//! Adds a geometry of that name on the mesh of the sample's first geometry.
		Trivet3D::GeometryPtr AddNamed( Trivet::String const & p_strName )
		{
			// Takes the first geometry without a check, so the sample must be loaded before.
			// Sharing its mesh gives the new geometry the same submeshes.
			Trivet3D::GeometryPtr l_pModel = m_pScene->GetGeometriesIterator()->second;
			Trivet3D::GeometryPtr l_pGeometry = std::make_shared< Trivet3D::Geometry >( m_pScene.get(), l_pModel->GetMesh(), m_pScene->CreateSceneNode( p_strName + "Node", nullptr ), p_strName );
			m_pScene->AddGeometry( l_pGeometry );
			return l_pGeometry;
		}

		wxTreeCtrl * Tree() { return m_pFrame->GetTree(); }

		// Returns a copy of the ids, whose size stays usable after a deletion although the ids of
		// deleted items do not.
		std::vector< wxTreeItemId > Children( wxTreeItemId const & p_item )
		{
			std::vector< wxTreeItemId > l_return;
			wxTreeItemIdValue l_cookie;

			for ( wxTreeItemId l_child = Tree()->GetFirstChild( p_item, l_cookie ); l_child.IsOk(); l_child = Tree()->GetNextChild( p_item, l_cookie ) )
			{
				l_return.push_back( l_child );
			}

			return l_return;
		}

		// Searches the root's direct children only, so "Visible" finds the geometry of that name
		// and not a visibility item one level below. The id is invalid when nothing matches.
		wxTreeItemId ItemOf( wxString const & p_strText )
		{
			for ( wxTreeItemId const & l_item : Children( Tree()->GetRootItem() ) )
			{
				if ( Tree()->GetItemText( l_item ) == p_strText )
				{
					return l_item;
				}
			}

			return wxTreeItemId();
		}

		void Activate( wxTreeItemId const & p_item )
		{
			wxTreeEvent l_event( wxEVT_TREE_ITEM_ACTIVATED, Tree(), p_item );
			m_pFrame->GetEventHandler()->ProcessEvent( l_event );
		}

		void DeleteSelection( std::vector< wxTreeItemId > const & p_items )
		{
			// Deletion works on the tree's selection, so anything left selected from an earlier
			// step would be deleted too.
			Tree()->UnselectAll();

			for ( wxTreeItemId const & l_item : p_items )
			{
				Tree()->SelectItem( l_item, true );
			}

			Command( m_pFrame, wxEVT_BUTTON, GeometriesListFrame::eID_DELETE );
		}

		GeometriesListFrame * m_pFrame = nullptr;
	};

	TEST_F( GeometriesListFrameTest, EachGeometryWithItsVisibilityAndSubmeshes )
	{
		LoadSample();
		// With at least two geometries, one can be hidden while another keeps the visible label,
		// so both texts are covered.
		ASSERT_GT( m_pScene->GetNbGeometries(), 1u );
		Trivet3D::GeometryPtr l_pHidden = m_pScene->GetGeometriesIterator()->second;
		l_pHidden->SetVisible( false );
		Open();
		std::vector< wxTreeItemId > l_geometries = Children( Tree()->GetRootItem() );
		ASSERT_EQ( m_pScene->GetNbGeometries(), l_geometries.size() );
		// Walks the scene in step with the tree, which requires items in the scene's own order.
		// The size check above keeps the iterator from passing the end.
		auto l_it = m_pScene->GetGeometriesIterator();

		for ( wxTreeItemId const & l_item : l_geometries )
		{
			Trivet3D::GeometryPtr l_pGeometry = ( l_it++ )->second;
			SCOPED_TRACE( l_pGeometry->GetName() );
			EXPECT_EQ( GuiCommon::ToWx( l_pGeometry->GetName() ), Tree()->GetItemText( l_item ) );
			EXPECT_EQ( 4, Tree()->GetItemImage( l_item ) );
			std::vector< wxTreeItemId > l_children = Children( l_item );
			unsigned int l_uiSubmeshes = l_pGeometry->GetMesh()->GetNbSubmeshes();
			// The visibility item comes first, then one item per submesh: two submeshes make three
			// children, with submesh 0 at index 1.
			ASSERT_EQ( 1 + l_uiSubmeshes, l_children.size() );
			// The accented text is decoded from UTF-8 explicitly, as a wide literal would depend
			// on the charset the compiler assumes for the source.
			EXPECT_EQ( l_pGeometry->IsVisible() ? wxString( wxT( "Visible" ) ) : wxString::FromUTF8( "Caché" ), Tree()->GetItemText( l_children[0] ) );
			EXPECT_EQ( 0, Tree()->GetItemImage( l_children[0] ) );

			for ( unsigned int i = 0; i < l_uiSubmeshes; ++i )
			{
				EXPECT_EQ( wxString::Format( wxT( "Submesh %u" ), i ), Tree()->GetItemText( l_children[1 + i] ) );
				EXPECT_EQ( 8, Tree()->GetItemImage( l_children[1 + i] ) );
			}

			for ( wxTreeItemId const & l_child : l_children )
			{
				auto l_pData = dynamic_cast< GuiCommon::GeometryTreeItemData * >( Tree()->GetItemData( l_child ) );
				ASSERT_NE( nullptr, l_pData );
				// Each child carries its geometry as item data, so a handler can reach it without
				// reading the item's text.
				EXPECT_EQ( l_pGeometry, l_pData->GetGeometry() );
			}
		}
	}

	TEST_F( GeometriesListFrameTest, ActivationTogglesTheGeometryNamedByTheItemNotByItsText )
	{
		LoadSample();
		// A geometry named like a visibility item, and the visibility item of another geometry.
		Trivet3D::GeometryPtr l_pVisible = AddNamed( "Visible" );
		Trivet3D::GeometryPtr l_pOther = m_pScene->GetGeometry( "Ball" );
		ASSERT_TRUE( l_pOther );
		Open();
		wxTreeItemId l_geometryItem = ItemOf( wxT( "Visible" ) );
		ASSERT_TRUE( l_geometryItem.IsOk() );
		// Activating the geometry item itself changes nothing.
		Activate( l_geometryItem );
		EXPECT_TRUE( l_pVisible->IsVisible() );
		EXPECT_EQ( wxT( "Visible" ), Tree()->GetItemText( l_geometryItem ) );
		wxTreeItemId l_ballVisibility = Children( ItemOf( wxT( "Ball" ) ) )[0];
		Activate( l_ballVisibility );
		EXPECT_FALSE( l_pOther->IsVisible() );
		// A lookup by item text would have hidden this geometry instead, since the activated item
		// read "Visible".
		EXPECT_TRUE( l_pVisible->IsVisible() );
		EXPECT_EQ( wxString::FromUTF8( "Caché" ), Tree()->GetItemText( l_ballVisibility ) );
		// A hidden geometry's item uses image 2, or 3 when selected, and returns to image 0 once
		// visible again.
		EXPECT_EQ( 2, Tree()->GetItemImage( l_ballVisibility ) );
		EXPECT_EQ( 3, Tree()->GetItemImage( l_ballVisibility, wxTreeItemIcon_Selected ) );
		Activate( l_ballVisibility );
		EXPECT_TRUE( l_pOther->IsVisible() );
		EXPECT_EQ( wxT( "Visible" ), Tree()->GetItemText( l_ballVisibility ) );
		EXPECT_EQ( 0, Tree()->GetItemImage( l_ballVisibility ) );
		// A submesh shows every material name; the geometry item hides them again.
		std::vector< wxTreeItemId > l_ballChildren = Children( ItemOf( wxT( "Ball" ) ) );
		ASSERT_GE( l_ballChildren.size(), 2u );
		// Child 0 is the visibility item, so child 1 is the first submesh, which is why two
		// children are required.
		Activate( l_ballChildren[1] );
		std::vector< Trivet::String > l_names;
		Materials()->GetMaterialNames( l_names );
		EXPECT_TRUE( m_pFrame->GetMaterialSelector()->IsShown() );
		ASSERT_EQ( l_names.size(), m_pFrame->GetMaterialSelector()->GetCount() );
		EXPECT_EQ( GuiCommon::ToWx( l_names[0] ), m_pFrame->GetMaterialSelector()->GetString( 0 ) );
		Activate( ItemOf( wxT( "Ball" ) ) );
		EXPECT_FALSE( m_pFrame->GetMaterialSelector()->IsShown() );
	}

	TEST_F( GeometriesListFrameTest, DeleteRemovesSelectedGeometriesOnly )
	{
		LoadSample();
		Trivet3D::GeometryPtr l_pVisible = AddNamed( "Visible" );
		// Counted after the extra geometry is added, so the later minus 1 and minus 2 stand for
		// "Ball" and then "Visible".
		unsigned int l_uiCount = m_pScene->GetNbGeometries();
		Open();
		// The visibility items of "Ball" and "Visible": only items go, the scene keeps every geometry, even
		// the one whose name is the visibility item's text.
		wxTreeItemId l_ball = ItemOf( wxT( "Ball" ) );
		std::vector< wxTreeItemId > l_ballChildren = Children( l_ball );
		ASSERT_GE( l_ballChildren.size(), 2u );
		DeleteSelection( { l_ballChildren[0], Children( ItemOf( wxT( "Visible" ) ) )[0] } );
		EXPECT_EQ( l_uiCount, m_pScene->GetNbGeometries() );
		EXPECT_TRUE( m_pScene->GetGeometry( "Visible" ) );
		// Exactly one child is missing, the visibility item, and the submesh items remain.
		EXPECT_EQ( l_ballChildren.size() - 1, Children( l_ball ).size() );
		ASSERT_FALSE( Children( l_ball ).empty() );
		// A geometry item with one of its own children: the geometry goes, and the child with it.
		Trivet3D::GeometryPtr l_pBall = m_pScene->GetGeometry( "Ball" );
		// Removing the parent item also removes the child, so the frame must not use the child's
		// id after that even though it was selected.
		DeleteSelection( { l_ball, Children( l_ball ).back() } );
		// The local pointer still keeps the geometry alive, so the check asks the scene and not
		// the object.
		EXPECT_FALSE( m_pScene->GetGeometry( "Ball" ) );
		EXPECT_EQ( l_uiCount - 1, m_pScene->GetNbGeometries() );
		EXPECT_FALSE( ItemOf( wxT( "Ball" ) ).IsOk() );
		EXPECT_EQ( std::size_t( l_uiCount - 1 ), Children( Tree()->GetRootItem() ).size() );
		// The geometry named "Visible" is deleted by its own item.
		DeleteSelection( { ItemOf( wxT( "Visible" ) ) } );
		EXPECT_FALSE( m_pScene->GetGeometry( "Visible" ) );
		EXPECT_EQ( l_uiCount - 2, m_pScene->GetNbGeometries() );
		// Nothing selected: nothing happens.
		DeleteSelection( {} );
		EXPECT_EQ( l_uiCount - 2, m_pScene->GetNbGeometries() );
	}

	TEST_F( GeometriesListFrameTest, NoSceneGivesAnEmptyTree )
	{
		// The scene is dropped before opening, so the frame receives a null pointer. It must still
		// create a root item, which the next check reads.
		m_pScene.reset();
		Open();
		EXPECT_TRUE( Children( Tree()->GetRootItem() ).empty() );
		// No expectation follows: the test passes if the press returns without touching the null
		// scene.
		Command( m_pFrame, wxEVT_BUTTON, GeometriesListFrame::eID_DELETE );
	}
}
