/*
 * Checks how overlays are created, keyed, placed, drawn and written as text, with a recording
 * renderer that turns drawing into a list of call names. Tests build small trees through Create,
 * then compare the keys gathered by RootKeys and ChildKeys, the recorded calls, or the text
 * WriteAll reads back from a temporary file. The overlay manager outlives a test and its root
 * counter carries on, so a test that checks root keys reads the counter before it creates
 * anything. Children are keyed apart from the roots, by a counter in their parent that moves in
 * steps of 100.
 */
#include "RecordingFixture.h"

#include "Trivet3D/main/BorderPanelOverlay.h"
#include "Trivet3D/main/PanelOverlay.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"

#include "trivetutils/File.h"

#include <utility>

using Trivet3D::BorderPanelOverlay;
using Trivet3D::MaterialPtr;
using Trivet3D::OverlayManager;
using Trivet3D::TextOverlay;
using Trivet::String;
using Trivet::Utils::File;
// Written with its namespace, like the other uses of the engine's class here, because the bare
// name Overlay belongs to the fixture below.
typedef Trivet3D::Overlay::Point2 Point2;

namespace
{
	class Overlay : public TrivetTest::RecordingFixture
	{
	protected:
		// Takes the z index before position and size, the other way round from CreateOverlay,
		// which lets tests about keys leave the placement out. A z index of 0 asks for the next
		// free key; another value asks for a fixed one.
		OverlayManager::OverlayPtr Create( Trivet3D::Overlay::eOVERLAY_TYPE p_eType, String const & p_strName, Trivet3D::Overlay * p_pParent = nullptr, int p_iZIndex = 0, Point2 const & p_ptPosition = Point2(), Point2 const & p_ptSize = Point2() )
		{
			return Manager().CreateOverlay( p_eType, p_strName, p_pParent, p_ptPosition, p_ptSize, p_iZIndex );
		}

		// Keeps the manager's iteration order, so a comparison checks the order of the roots as
		// well as their keys. An overlay known only by name does not show up here.
		std::vector< std::pair< int, std::string > > RootKeys()const
		{
			std::vector< std::pair< int, std::string > > l_arrayReturn;

			for ( auto const & l_pair : Manager().GetOverlaysByZIndex() )
			{
				l_arrayReturn.emplace_back( l_pair.first, l_pair.second->GetName() );
			}

			return l_arrayReturn;
		}

		// Lists direct children only; a grandchild appears in the list of its own parent.
		static std::vector< std::pair< int, std::string > > ChildKeys( Trivet3D::Overlay const & p_overlay )
		{
			std::vector< std::pair< int, std::string > > l_arrayReturn;

			for ( auto const & l_pair : p_overlay.GetChildren() )
			{
				l_arrayReturn.emplace_back( l_pair.first, l_pair.second->GetName() );
			}

			return l_arrayReturn;
		}

		// A failed write is reported with EXPECT_TRUE because the ASSERT macros return without a
		// value and do not compile in a function that returns a string.
		std::string WriteAll()
		{
			std::string l_strPath = m_folder.File( "overlays.txt" );
			{
				// The inner scope destroys the File before the same path is read back, so the
				// reader does not compete with an open writer.
				File l_file( l_strPath, File::eWrite );
				EXPECT_TRUE( Manager().Write( l_file ) );
			}
			return TrivetTest::TempFolder::ReadAll( l_strPath );
		}

		typedef std::vector< std::pair< int, std::string > > KeyList;
	};
}

TEST_F( Overlay, RootZIndexKeys )
{
	// The manager lives for the process and keeps its counter: keys are relative to where it stands.
	int const b = Manager().GetCurrentZIndex();
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "a" ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "b" ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "c" ) );
	// A taken explicit key: registered by name, never among the roots.
	OverlayManager::OverlayPtr l_pHidden = Create( Trivet3D::Overlay::ePanel, "taken", nullptr, b + 1 );
	ASSERT_TRUE( l_pHidden );
	EXPECT_EQ( l_pHidden, Manager().GetOverlay( "taken" ) );
	// Gets b + 3, right after c: the overlay with the taken key did not use up a number.
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "d" ) );
	// An explicit key ahead of the counter does not move it. The next automatic overlay still gets
	// b + 4, and the one after it steps over b + 5.
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "six", nullptr, b + 5 ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "e" ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "f" ) );
	// The doubled parentheses keep the commas inside the braces from splitting the macro's
	// arguments.
	EXPECT_EQ( ( KeyList{ { b, "a" }, { b + 1, "b" }, { b + 2, "c" }, { b + 3, "d" }, { b + 4, "e" }, { b + 5, "six" }, { b + 6, "f" } } ), RootKeys() );
	EXPECT_EQ( b + 7, Manager().GetCurrentZIndex() );

	// A name in use, or an unknown class, creates nothing.
	EXPECT_FALSE( Create( Trivet3D::Overlay::eText, "a" ) );
	EXPECT_FALSE( Create( Trivet3D::Overlay::eOVERLAY_TYPE( 3 ), "g" ) );
	EXPECT_FALSE( Manager().GetOverlay( "g" ) );
	// The refused text overlay of the same name has not replaced the panel.
	EXPECT_EQ( Trivet3D::Overlay::ePanel, Manager().GetOverlay( "a" )->GetType() );
	// Eight names against seven root keys: the difference is the overlay whose key was taken.
	EXPECT_EQ( 8u, Manager().GetOverlaysByName().size() );
	// Refused creations leave the counter alone, so they open no gap in the keys.
	EXPECT_EQ( b + 7, Manager().GetCurrentZIndex() );
}

TEST_F( Overlay, ChildZIndexKeys )
{
	int const b = Manager().GetCurrentZIndex();
	OverlayManager::OverlayPtr l_pRoot = Create( Trivet3D::Overlay::ePanel, "root" );
	// Automatic child keys start at 100 and grow by 100, whatever the class of the child.
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "c1", l_pRoot.get() ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::eText, "c2", l_pRoot.get() ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::eBorderPanel, "c3", l_pRoot.get() ) );
	// z 2 asks for the key 200, which is taken: nothing is created or registered.
	EXPECT_FALSE( Create( Trivet3D::Overlay::ePanel, "z2", l_pRoot.get(), 2 ) );
	EXPECT_FALSE( Manager().GetOverlay( "z2" ) );
	// An explicit z is multiplied by 100, so 5 becomes the key 500. The children that follow get
	// 400, then 600, because 500 is in use by then.
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "z5", l_pRoot.get(), 5 ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "c4", l_pRoot.get() ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "c5", l_pRoot.get() ) );
	// Negative values are allowed and sort before the automatic keys: -1 becomes -100.
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "neg", l_pRoot.get(), -1 ) );
	EXPECT_EQ( ( KeyList{ { -100, "neg" }, { 100, "c1" }, { 200, "c2" }, { 300, "c3" }, { 400, "c4" }, { 500, "z5" }, { 600, "c5" } } ), ChildKeys( *l_pRoot ) );
	// This counter belongs to the parent and names the next automatic child key, one step after c5
	// at 600.
	EXPECT_EQ( 700, l_pRoot->GetCurrentZIndex() );
	// Children are not roots.
	EXPECT_EQ( ( KeyList{ { b, "root" } } ), RootKeys() );
	EXPECT_EQ( l_pRoot.get(), Manager().GetOverlay( "c2" )->GetParent() );

	// A z whose key cannot be held in an int is refused instead of overflowing.
	EXPECT_FALSE( Create( Trivet3D::Overlay::ePanel, "huge", l_pRoot.get(), 30000000 ) );
	EXPECT_FALSE( Create( Trivet3D::Overlay::ePanel, "tiny", l_pRoot.get(), -30000000 ) );
	EXPECT_EQ( 7u, l_pRoot->GetChildren().size() );
}

TEST_F( Overlay, ChildPlacementIsRelativeToItsParent )
{
	// Position and size given at creation are fractions of the parent's rectangle, while
	// GetPosition and GetSize answer in absolute terms. The child lands at 0.2 + 0.5 * 0.4 = 0.4
	// with size 0.5 * 0.4 = 0.2.
	OverlayManager::OverlayPtr l_pRoot = Create( Trivet3D::Overlay::ePanel, "root", nullptr, 0, Point2( 0.2f, 0.2f ), Point2( 0.4f, 0.4f ) );
	OverlayManager::OverlayPtr l_pChild = Create( Trivet3D::Overlay::ePanel, "child", l_pRoot.get(), 0, Point2( 0.5f, 0.5f ), Point2( 0.5f, 0.5f ) );
	// The rule applies again at the next level, with the child's absolute values: x is 0.4 + 1.0 *
	// 0.2 = 0.6 and the height is 2.0 * 0.2 = 0.4. A size above 1 is not clamped to the parent.
	OverlayManager::OverlayPtr l_pGrandChild = Create( Trivet3D::Overlay::eText, "grand", l_pChild.get(), 0, Point2( 1.0f, 0.0f ), Point2( 0.5f, 2.0f ) );
	EXPECT_EQ( Point2( 0.2f, 0.2f ), l_pRoot->GetPosition() );
	EXPECT_EQ( Point2( 0.4f, 0.4f ), l_pRoot->GetSize() );
	EXPECT_EQ( Point2( 0.4f, 0.4f ), l_pChild->GetPosition() );
	EXPECT_EQ( Point2( 0.2f, 0.2f ), l_pChild->GetSize() );
	EXPECT_EQ( Point2( 0.6f, 0.4f ), l_pGrandChild->GetPosition() );
	EXPECT_EQ( Point2( 0.1f, 0.4f ), l_pGrandChild->GetSize() );
}

TEST_F( Overlay, DrawsRootsAndChildrenInZOrder )
{
	// Created out of order; the classes tell the draws apart.
	int const b = Manager().GetCurrentZIndex();
	OverlayManager::OverlayPtr l_pLast = Create( Trivet3D::Overlay::eText, "last", nullptr, b + 4 );
	OverlayManager::OverlayPtr l_pFirst = Create( Trivet3D::Overlay::ePanel, "first" );
	OverlayManager::OverlayPtr l_pMiddle = Create( Trivet3D::Overlay::eBorderPanel, "middle", nullptr, b + 2 );
	// Gets the key 200, while the text child created after it gets 100 and is therefore drawn
	// first.
	OverlayManager::OverlayPtr l_pBorderChild = Create( Trivet3D::Overlay::eBorderPanel, "borderChild", l_pFirst.get(), 2 );
	OverlayManager::OverlayPtr l_pTextChild = Create( Trivet3D::Overlay::eText, "textChild", l_pFirst.get() );
	OverlayManager::OverlayPtr l_pPanelGrandChild = Create( Trivet3D::Overlay::ePanel, "grand", l_pTextChild.get() );
	ASSERT_TRUE( l_pLast && l_pFirst && l_pMiddle && l_pBorderChild && l_pTextChild && l_pPanelGrandChild );
	// Drops what was recorded during creation, so that the list holds the calls of the next render
	// alone.
	m_pLog->Clear();

	Manager().RenderOverlays();
	// Depth first, each parent before its children: first, textChild, grand, borderChild, then the
	// roots middle and last.
	EXPECT_EQ( ( std::vector< std::string >{ "OverlayRenderer::DrawPanel", "OverlayRenderer::DrawText", "OverlayRenderer::DrawPanel", "OverlayRenderer::DrawBorderPanel",
		"OverlayRenderer::DrawBorderPanel", "OverlayRenderer::DrawText" } ), Calls( "OverlayRenderer::Draw" ) );

	// A hidden overlay hides its whole subtree, and only it.
	m_pLog->Clear();
	l_pTextChild->SetVisible( false );
	Manager().RenderOverlays();
	EXPECT_EQ( ( std::vector< std::string >{ "OverlayRenderer::DrawPanel", "OverlayRenderer::DrawBorderPanel", "OverlayRenderer::DrawBorderPanel", "OverlayRenderer::DrawText" } ), Calls( "OverlayRenderer::Draw" ) );

	m_pLog->Clear();
	// Now the parent is hidden and its text child visible again: the child's own flag does not
	// bring it back, and only the roots middle and last are drawn.
	l_pFirst->SetVisible( false );
	l_pTextChild->SetVisible( true );
	Manager().RenderOverlays();
	EXPECT_EQ( ( std::vector< std::string >{ "OverlayRenderer::DrawBorderPanel", "OverlayRenderer::DrawText" } ), Calls( "OverlayRenderer::Draw" ) );

	// Cleanup forgets the overlays: nothing is drawn, the root counter stays.
	Manager().Cleanup();
	m_pLog->Clear();
	Manager().RenderOverlays();
	EXPECT_TRUE( Calls( "OverlayRenderer::Draw" ).empty() );
	// Only "first" took an automatic key; the explicit b + 2 and b + 4 did not count.
	EXPECT_EQ( b + 1, Manager().GetCurrentZIndex() );
}

TEST_F( Overlay, PanelTextForm )
{
	MaterialPtr l_pMaterial = Materials().CreateMaterial( "M", 1 );
	OverlayManager::OverlayPtr l_pPanel = Create( Trivet3D::Overlay::ePanel, "P", nullptr, 0, Point2( 0.1f, 0.2f ), Point2( 0.3f, 0.4f ) );
	l_pPanel->SetMaterial( l_pMaterial );
	// The zindex line is not the root key, which depends on earlier tests. It matches the panel's
	// own child counter, 100 while it has no children.
	EXPECT_EQ( "panel_overlay P\n{\n\tposition 0.100000 0.200000\n\tsize 0.300000 0.400000\n\tvisible true\n\tzindex 100\n\tmaterial M\n}\n", WriteAll() );
}

TEST_F( Overlay, NestedTextForm )
{
	// The font has to be loaded before SetFont looks it up by name.
	ASSERT_TRUE( LoadDejaVu() );
	MaterialPtr l_pMaterial = Materials().CreateMaterial( "M", 1 );
	OverlayManager::OverlayPtr l_pRoot = Create( Trivet3D::Overlay::ePanel, "R", nullptr, 0, Point2( 0.0f, 0.0f ), Point2( 1.0f, 1.0f ) );
	// Create returns the base type. The static cast does no check at run time and is valid because
	// the class asked for is the one cast to.
	std::shared_ptr< BorderPanelOverlay > l_pBorder = std::static_pointer_cast< BorderPanelOverlay >( Create( Trivet3D::Overlay::eBorderPanel, "B", l_pRoot.get(), 0, Point2( 0.5f, 0.25f ), Point2( 0.5f, 0.5f ) ) );
	ASSERT_TRUE( l_pBorder );
	l_pBorder->SetBorderSize( BorderPanelOverlay::Point4( 0.01f, 0.02f, 0.03f, 0.04f ) );
	l_pBorder->SetBorderMaterial( l_pMaterial );
	// Hidden overlays are still written, children included, unlike in drawing.
	l_pBorder->SetVisible( false );
	std::shared_ptr< TextOverlay > l_pChildText = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "C", l_pBorder.get(), 0, Point2( 0.5f, 0.5f ), Point2( 0.5f, 0.5f ) ) );
	l_pChildText->SetCaption( "Hi" );
	// 0.5 + 0.5 * 0.5 and 0.25 + 0.5 * 0.5. The text below must still show the relative 0.5 0.5.
	EXPECT_EQ( Point2( 0.75f, 0.5f ), l_pChildText->GetPosition() );
	std::shared_ptr< TextOverlay > l_pText = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "X", nullptr, 0, Point2( 0.1f, 0.1f ), Point2( 0.2f, 0.05f ) ) );
	l_pText->SetFont( "DejaVu", &Fonts() );
	l_pText->SetCaption( "Hello world" );
	l_pText->SetMaterial( l_pMaterial );

	// Text overlays use the script's text_overlay grammar, positions relative to the parent.
	EXPECT_EQ(
		"panel_overlay R\n"
		"{\n"
		"\tposition 0.000000 0.000000\n"
		"\tsize 1.000000 1.000000\n"
		"\tvisible true\n"
		"\tzindex 200\n"
		"\tborder_panel_overlay B\n"
		"\t{\n"
		"\t\tborder_size 0.010000 0.020000 0.030000 0.040000\n"
		"\t\tborder_material M\n"
		"\t\tposition 0.500000 0.250000\n"
		"\t\tsize 0.500000 0.500000\n"
		"\t\tvisible false\n"
		"\t\tzindex 200\n"
		"\t\ttext_overlay C\n"
		"\t\t{\n"
		"\t\t\ttext Hi\n"
		"\t\t\tposition 0.500000 0.500000\n"
		"\t\t\tsize 0.500000 0.500000\n"
		"\t\t}\n"
		"\t}\n"
		"}\n"
		"\n"
		"text_overlay X\n"
		"{\n"
		"\tfont DejaVu\n"
		"\ttext Hello world\n"
		"\tposition 0.100000 0.100000\n"
		"\tsize 0.200000 0.050000\n"
		"\tmaterial M\n"
		"}\n", WriteAll() );

	// One overlay alone writes with its own indentation.
	std::string l_strPath = m_folder.File( "one.txt" );
	{
		File l_file( l_strPath, File::eWrite );
		EXPECT_TRUE( l_pChildText->Write( l_file ) );
	}
	// C sits two levels below its root, so it starts with two tabs even when written alone.
	EXPECT_EQ( "\t\ttext_overlay C\n\t\t{\n\t\t\ttext Hi\n\t\t\tposition 0.500000 0.500000\n\t\t\tsize 0.500000 0.500000\n\t\t}\n", TrivetTest::TempFolder::ReadAll( l_strPath ) );
}

TEST_F( Overlay, WriteToAFileThatRefusesReportsFailure )
{
	OverlayManager::OverlayPtr l_pRoot = Create( Trivet3D::Overlay::ePanel, "R" );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "child", l_pRoot.get() ) );
	// The file is created first so that it can be opened for reading; writing through that handle
	// must then fail.
	std::string l_strPath = m_folder.Write( "readonly.txt", "" );
	File l_file( l_strPath, File::eRead );
	EXPECT_FALSE( l_pRoot->Write( l_file ) );
	EXPECT_FALSE( Manager().Write( l_file ) );
	EXPECT_FALSE( Manager().Save( l_file ) );
}

TEST_F( Overlay, TextOverlayMaterialGetsTheGlyphUnitOnce )
{
	std::shared_ptr< Trivet::Resources::Font > l_pFont = LoadDejaVu();
	ASSERT_TRUE( l_pFont );
	MaterialPtr l_pMaterial = Materials().CreateMaterial( "TextMaterial", 1 );
	std::shared_ptr< TextOverlay > l_pText = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "T" ) );
	std::shared_ptr< TextOverlay > l_pOther = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "U" ) );

	l_pText->SetMaterial( l_pMaterial );
	EXPECT_EQ( 0u, l_pMaterial->GetPass( 0 )->GetNbTexUnits() );
	// Empties the update queue, so that finding the material queued further down can only come
	// from SetFont.
	Materials().Update();
	ASSERT_FALSE( Materials().IsQueued( "TextMaterial" ) );
	l_pText->SetFont( "DejaVu", &Fonts() );
	ASSERT_EQ( 1u, l_pMaterial->GetPass( 0 )->GetNbTexUnits() );
	EXPECT_EQ( l_pFont->GetImage(), l_pMaterial->GetPass( 0 )->GetTextureUnit( 0 )->GetImage() );
	EXPECT_TRUE( Materials().IsQueued( "TextMaterial" ) );

	// Setting the font again, or a second overlay on the same font and material, adds no unit.
	l_pText->SetFont( "DejaVu", &Fonts() );
	l_pOther->SetFont( "DejaVu", &Fonts() );
	// Here the material comes after the font, the reverse of the first overlay: either order must
	// find the existing unit.
	l_pOther->SetMaterial( l_pMaterial );
	EXPECT_EQ( 1u, l_pMaterial->GetPass( 0 )->GetNbTexUnits() );
	EXPECT_EQ( "DejaVu", l_pText->GetFont()->GetFontName() );

	// Another font brings its own glyph image.
	ASSERT_TRUE( LoadDejaVu( "DejaVuSmall", 8 ) );
	l_pOther->SetFont( "DejaVuSmall", &Fonts() );
	// The unit of the first font stays, and the new one is added beside it.
	EXPECT_EQ( 2u, l_pMaterial->GetPass( 0 )->GetNbTexUnits() );
}

TEST_F( Overlay, TextOverlayWithAnUnknownFontKeepsTheName )
{
	std::shared_ptr< TextOverlay > l_pText = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "T" ) );
	l_pText->SetFont( "Nowhere", &Fonts() );
	ASSERT_TRUE( l_pText->GetFont() );
	// The outer GetFont gives the text overlay's font holder, which exists; the inner one gives
	// the loaded font, which does not. The name survives there, so writing the overlay does not
	// lose it.
	EXPECT_FALSE( l_pText->GetFont()->GetFont() );
	EXPECT_EQ( "Nowhere", l_pText->GetFont()->GetFontName() );
	EXPECT_EQ( "text_overlay T\n{\n\tfont Nowhere\n\tposition 0.000000 0.000000\n\tsize 0.000000 0.000000\n}\n", WriteAll() );
}
