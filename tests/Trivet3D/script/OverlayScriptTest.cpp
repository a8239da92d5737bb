/*
 * Parses scripts with font and text_overlay blocks and checks the fonts, overlays and log reports
 * that come out of them. Most tests hand a script to a parser, compare the complete list of
 * reports with the expected one, and then look the results up by name. Fonts and materials live in
 * a scene manager, overlays in a process-wide singleton, so a test that runs several scripts has
 * to empty both. Later tests write an overlay out and read it back, and load scripts through the
 * readers of OverlayManager and AnimationManager.
 */
#include "ScriptFixture.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/scene/AnimationManager.h"
#include "Trivet3D/script/SceneFileParser_Overlay.h"

#include "trivetutils/File.h"
#include "trivetutils/Font.h"
#include "trivetutils/FontManager.h"
#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <filesystem>
#include <functional>

using Trivet::String;
using Trivet3D::OverlayManager;
using Trivet3D::SceneFileContext;
using Trivet3D::SceneFileContextPtr;
using Trivet3D::TextOverlay;

namespace
{
	// A real font from the system: where it is not installed, copy_file in the fixture's
	// constructor throws and the tests of this fixture fail before their first line.
	std::string const cuDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	std::string Error( int p_iLine, std::string const & p_strText )
	{
		return "Error Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	// The coordinates used here, such as 0.125 or 0.75, are held exactly by a float, so they can
	// be compared with EXPECT_EQ.
	Trivet::Math::Point< float, 2 > P2( float p_fX, float p_fY )
	{
		return Trivet::Math::Point< float, 2 >( p_fX, p_fY );
	}

	//! The overlay manager lives for the whole process: each test starts and ends with it empty.
	class OverlayDirectives : public TrivetTest::ScriptFixture
	{
	protected:
		OverlayDirectives()
		{
			// Overlays left by an earlier test would make a script's text_overlay fail with "the
			// name is taken".
			OverlayManager::GetSingleton().Cleanup();
			// The scripts name the font without a folder and it is looked up in this one, so the
			// copy has to be there before the first parse.
			std::filesystem::copy_file( cuDejaVuSans, m_folder.File( "DejaVuSans.ttf" ) );
		}

		~OverlayDirectives()override
		{
			// This body runs before the base fixture's members are destroyed, so the singleton
			// lets go of its overlays while the scene manager they were made with still exists.
			OverlayManager::GetSingleton().Cleanup();
		}

	public:
		// Null for an overlay of another kind as well as for none, because of the cast. Public,
		// like Fonts(), because the check lambdas of the case table reach it through a reference
		// to this class, which protected access would not allow.
		std::shared_ptr< TextOverlay > Find( std::string const & p_strName )const
		{
			return std::dynamic_pointer_cast< TextOverlay >( OverlayManager::GetSingleton().GetOverlay( p_strName ) );
		}

		// The fonts of the fixture's own manager, not those of the root's manager; the last test
		// depends on the two being separate.
		Trivet::Resources::FontManager & Fonts()
		{
			return *m_pManager->GetFontManager();
		}
	};

	//! What the probe directive saw of the text overlay of its block.
	bool g_bProbeVisible = true;
	// Both flags are globals because Parser_Probe is a free function with no object to keep its
	// findings in. The test has to reset them before it parses.
	bool g_bProbeRan = false;

	// Runs in the middle of a text_overlay block and records the state of the overlay the context
	// holds at that moment.
	bool Parser_Probe( String &, SceneFileContextPtr p_pContext )
	{
		// Stays false when the context has no text overlay, which lets the test tell a hidden
		// overlay from a missing one.
		g_bProbeRan = p_pContext->m_pTextOverlay != nullptr;
		// The && keeps a null overlay from being dereferenced; the flag is then false too, so it
		// means something only together with g_bProbeRan.
		g_bProbeVisible = g_bProbeRan && p_pContext->m_pTextOverlay->IsVisible();
		// False does not stop the parse: the test expects ParseFile to succeed after this
		// directive.
		return false;
	}

	// The normal grammar plus one directive, "probe", known in the text_overlay section alone.
	class ProbeParser : public Trivet3D::SceneFileParser
	{
	public:
		explicit ProbeParser( Trivet3D::SceneManager * p_pManager )
			: Trivet3D::SceneFileParser( p_pManager )
		{
			_addParser( SceneFileContext::eSECTION_TEXT_OVERLAY, "probe", Parser_Probe );
		}
	};

	std::string const cuRedMaterial = "material Red\n{\n\tpass\n\t{\n\t\tdiffuse 1 0 0 1\n\t}\n}\n";
}

TEST_F( OverlayDirectives, FontsLoadAndTextOverlaysTakeTheirSettings )
{
	// The font and the material come before the overlay because names are resolved when their
	// directive is read, not at the end of the script.
	std::string const l_strScript = cuRedMaterial +
		"font Sans\n{\n\tfile DejaVuSans.ttf\n\theight 16\n}\n"
		"text_overlay Title\n{\n\tfont Sans\n\tmaterial Red\n\ttext Hello, world\n\tposition 0.25 0.5\n\tsize 0.5 0.125\n}\n";
	ASSERT_TRUE( Parse( l_strScript, "overlays.tscn" ) );
	// Comparing with an empty list, rather than calling empty(), prints the unexpected reports
	// when the check fails.
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	std::shared_ptr< Trivet::Resources::Font > l_pFont = Fonts().GetElement( "Sans" );
	ASSERT_TRUE( l_pFont );
	EXPECT_EQ( l_pFont->GetHeight(), 16 );
	EXPECT_EQ( l_pFont->GetPath(), m_folder.File( "DejaVuSans.ttf" ) );
	std::shared_ptr< Trivet::Resources::Image > l_pGlyphs = l_pFont->GetImage();
	ASSERT_TRUE( l_pGlyphs );
	// A 16 x 16 grid of 16-pixel cells, two bytes a pixel.
	EXPECT_EQ( l_pGlyphs->GetWidth(), 256u );
	EXPECT_EQ( l_pGlyphs->GetHeight(), 256u );
	EXPECT_EQ( l_pGlyphs->GetPixelFormat(), Trivet::Resources::eA8L8 );
	// 256 x 256 pixels x 2 bytes = 131072, so the rows have no padding.
	EXPECT_EQ( l_pGlyphs->GetPixels().GetSize(), 131072u );
	// Pointer equality: the image manager shares the font's own glyph image, under the font's name
	// with "Font_" in front.
	EXPECT_EQ( m_pManager->GetImageManager()->GetElement( "Font_Sans" ), l_pGlyphs );

	std::shared_ptr< TextOverlay > l_pOverlay = Find( "Title" );
	ASSERT_TRUE( l_pOverlay );
	EXPECT_EQ( l_pOverlay->GetType(), Trivet3D::Overlay::eText );
	EXPECT_EQ( l_pOverlay->GetParent(), nullptr );
	EXPECT_TRUE( l_pOverlay->IsVisible() );
	// The text directive takes the rest of its line, comma and blank included, without quotes.
	EXPECT_EQ( l_pOverlay->GetCaption(), "Hello, world" );
	EXPECT_EQ( l_pOverlay->GetPosition(), P2( 0.25f, 0.5f ) );
	EXPECT_EQ( l_pOverlay->GetSize(), P2( 0.5f, 0.125f ) );
	ASSERT_TRUE( l_pOverlay->GetFont() );
	EXPECT_EQ( l_pOverlay->GetFont()->GetFontName(), "Sans" );
	EXPECT_EQ( l_pOverlay->GetFont()->GetFont(), l_pFont );

	// The text overlay's own SetMaterial: the material given after the font carries the glyph texture.
	Trivet3D::MaterialPtr l_pRed = m_pManager->GetMaterialManager()->GetElement( "Red" );
	ASSERT_TRUE( l_pRed );
	EXPECT_EQ( l_pOverlay->GetMaterial(), l_pRed );
	Trivet3D::PassPtr l_pPass = l_pRed->GetPass( 0 );
	// The script gave Red no unit, so this one came from the overlay. The assertion also guards
	// the access to unit 0 below.
	ASSERT_EQ( l_pPass->GetNbTexUnits(), 1u );
	EXPECT_EQ( l_pPass->GetTextureUnit( 0 )->GetImage(), l_pGlyphs );
}

TEST_F( OverlayDirectives, ATextOverlayIsHiddenWhileItsBlockIsOpen )
{
	// Both flags start at the opposite of what is expected, so a probe that is never called fails
	// the test instead of passing it by default.
	g_bProbeVisible = true;
	g_bProbeRan = false;
	ProbeParser l_parser( m_pManager.get() );
	ASSERT_TRUE( l_parser.ParseFile( String( m_folder.Write( "probe.tscn", "text_overlay Hidden\n{\n\ttext x\n\tprobe\n}\n" ) ), Trivet3D::SceneNodePtr() ) );
	EXPECT_TRUE( g_bProbeRan );
	EXPECT_FALSE( g_bProbeVisible );
	ASSERT_TRUE( Find( "Hidden" ) );
	// The closing brace is what shows the overlay.
	EXPECT_TRUE( Find( "Hidden" )->IsVisible() );
}

TEST_F( OverlayDirectives, FontValuesCarryOverToLaterFontBlocks )
{
	// Small sets the file and height 12; Large changes the height to 20 and keeps the file; Same
	// gives neither and is loaded with that file at 20.
	std::string const l_strScript =
		"font Small\n{\n\tfile DejaVuSans.ttf\n\theight 12\n}\n"
		"font Large\n{\n\theight 20\n}\n"
		"font Same\n{\n}\n";
	ASSERT_TRUE( Parse( l_strScript, "fonts.tscn" ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	ASSERT_TRUE( Fonts().GetElement( "Small" ) );
	EXPECT_EQ( Fonts().GetElement( "Small" )->GetHeight(), 12 );
	ASSERT_TRUE( Fonts().GetElement( "Large" ) );
	EXPECT_EQ( Fonts().GetElement( "Large" )->GetHeight(), 20 );
	EXPECT_EQ( Fonts().GetElement( "Large" )->GetPath(), m_folder.File( "DejaVuSans.ttf" ) );
	// The glyph grid grows with the height: 16 cells of 20 pixels make 320.
	EXPECT_EQ( Fonts().GetElement( "Large" )->GetImage()->GetWidth(), 320u );
	ASSERT_TRUE( Fonts().GetElement( "Same" ) );
	EXPECT_EQ( Fonts().GetElement( "Same" )->GetHeight(), 20 );

	// A block without any file loads nothing and says nothing.
	m_log.Clear();
	// The file named by the previous script is not remembered, so values carry over between the
	// blocks of one parse but not from one parse to the next.
	ASSERT_TRUE( Parse( "font Nothing\n{\n\theight 10\n}\n", "nothing.tscn" ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );
	EXPECT_FALSE( Fonts().HasElement( "Nothing" ) );
}

TEST_F( OverlayDirectives, EachRefusedDirectiveReportsItsLine )
{
	std::string const l_strFolder = m_folder.Path().string();
	// This file exists but holds no font, while missing.ttf is never written; both end in the same
	// FreeType message.
	m_folder.Write( "garbage.ttf", "not a font at all" );
	std::string const l_strBadFace = " : FT_New_Face failed (there is probably a problem with your font file)";

	typedef std::function< void( OverlayDirectives & ) > Check;
	struct Case
	{
		std::string m_strScript;
		// The full list in script order; an empty one means that the script must run without a
		// report.
		std::vector< std::string > m_arrayReports;
		// Looks at the objects after the parse; an empty function is skipped, since calling it
		// would throw.
		Check m_check;
	};
	// What a refused value does depends on the directive. A position or size with too few numbers
	// reports and leaves 0 0, even after a good 0.5 0.5. An unknown material clears the one before
	// without a report, but a material without a pass is reported and the old one stays. A height
	// outside 1 to 512 keeps the last good one. Fonts load at the closing brace, so load errors
	// carry its line: 5 for missing.ttf, not 3 where the file is named.
	std::vector< Case > const l_cases =
	{
		{ "text_overlay T\n{\n\tfont Later\n}\nfont Later\n{\n\tfile DejaVuSans.ttf\n\theight 12\n}\n",
			{ Error( 3, "Directive <text_overlay::font> : Unknown font" ) },
			[]( OverlayDirectives & p_test ) { EXPECT_FALSE( p_test.Find( "T" )->GetFont() ); EXPECT_TRUE( p_test.Fonts().HasElement( "Later" ) ); } },
		{ "text_overlay Dup\n{\n\ttext first\n}\ntext_overlay Dup\n{\n\ttext second\n\tposition 1 1\n\tsize 1 1\n\tmaterial Red\n\tfont Sans\n}\ntext_overlay After\n{\n}\n",
			{ Error( 5, "Directive <text_overlay> : Can't create text overlay Dup, the name is taken" ), Error( 7, "Directive <text_overlay::text> : TextOverlay not initialised" ),
				Error( 8, "Directive <overlay::position> : Overlay not initialised" ), Error( 9, "Directive <overlay::size> : Overlay not initialised" ),
				Error( 10, "Directive <overlay::material> : Overlay not initialised" ), Error( 11, "Directive <text_overlay::font> : TextOverlay not initialised" ) },
			[]( OverlayDirectives & p_test )
			{
				EXPECT_EQ( p_test.Find( "Dup" )->GetCaption(), "first" );
				EXPECT_EQ( p_test.Find( "Dup" )->GetPosition(), P2( 0.0f, 0.0f ) );
				// The refused block still ended at its "}".
				ASSERT_TRUE( p_test.Find( "After" ) );
				EXPECT_TRUE( p_test.Find( "After" )->IsVisible() );
			} },
		{ "text_overlay P\n{\n\tposition 0.5 0.5\n\tposition 0.75\n\tsize 0.25\n}\n",
			{ Error( 4, "Wrong number of args" ), Error( 5, "Wrong number of args" ) },
			[]( OverlayDirectives & p_test ) { EXPECT_EQ( p_test.Find( "P" )->GetPosition(), P2( 0.0f, 0.0f ) ); EXPECT_EQ( p_test.Find( "P" )->GetSize(), P2( 0.0f, 0.0f ) ); } },
		{ cuRedMaterial + "text_overlay U\n{\n\tmaterial Red\n\tmaterial Unknown\n}\n", {},
			[]( OverlayDirectives & p_test ) { EXPECT_FALSE( p_test.Find( "U" )->GetMaterial() ); } },
		{ cuRedMaterial + "material Empty\n{\n}\ntext_overlay E\n{\n\tmaterial Red\n\tmaterial Empty\n}\n",
			{ Error( 14, "Directive <overlay::material> : Material Empty has no pass" ) },
			[]( OverlayDirectives & p_test ) { EXPECT_EQ( p_test.Find( "E" )->GetMaterial()->GetName(), "Red" ); } },
		{ "font F\n{\n\tfile DejaVuSans.ttf\n\theight 0\n}\n",
			{ Error( 4, "Directive <font::height> : Font height out of range (1 to 512) : 0" ), Error( 5, "Directive <font> : No valid height given, font F is not loaded" ) },
			[]( OverlayDirectives & p_test ) { EXPECT_FALSE( p_test.Fonts().HasElement( "F" ) ); } },
		{ "font F\n{\n\tfile DejaVuSans.ttf\n\theight 24\n\theight 100000\n\theight -3\n}\n",
			{ Error( 5, "Directive <font::height> : Font height out of range (1 to 512) : 100000" ), Error( 6, "Directive <font::height> : Font height out of range (1 to 512) : -3" ) },
			// The refused heights left the one before.
			[]( OverlayDirectives & p_test ) { ASSERT_TRUE( p_test.Fonts().HasElement( "F" ) ); EXPECT_EQ( p_test.Fonts().GetElement( "F" )->GetHeight(), 24 ); } },
		{ "font F\n{\n\tfile missing.ttf\n\theight 12\n}\nfont G\n{\n\tfile DejaVuSans.ttf\n}\n",
			{ Error( 5, "Directive <font> : Can't load font F from " + l_strFolder + "/missing.ttf" + l_strBadFace ) },
			// The parse went on: G loaded with the height F was given.
			[]( OverlayDirectives & p_test ) { EXPECT_FALSE( p_test.Fonts().HasElement( "F" ) ); ASSERT_TRUE( p_test.Fonts().HasElement( "G" ) ); EXPECT_EQ( p_test.Fonts().GetElement( "G" )->GetHeight(), 12 ); } },
		{ "font F\n{\n\tfile garbage.ttf\n\theight 12\n}\n",
			{ Error( 5, "Directive <font> : Can't load font F from " + l_strFolder + "/garbage.ttf" + l_strBadFace ) },
			[]( OverlayDirectives & p_test ) { EXPECT_FALSE( p_test.Fonts().HasElement( "F" ) ); } },
	};

	// CRLF scripts must give the same reports with the same line numbers; a carriage return left
	// on a value would show up, for instance, in the path of missing.ttf.
	for ( bool l_bCrlf : { false, true } )
	{
		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( ( l_bCrlf ? "CRLF " : "LF " ) + l_case.m_strScript );
			// The cases share names and each one runs twice, so leftovers would change the
			// outcome: Dup would already be taken in its first block, and a font F from one case
			// would break the next that expects none.
			OverlayManager::GetSingleton().Cleanup();
			m_pManager->GetMaterialManager()->Clear();
			Fonts().Clear();
			m_log.Clear();
			// Refused directives do not make the parse fail; they show up in the reports alone.
			ASSERT_TRUE( Parse( l_bCrlf ? TrivetTest::ToCrlf( l_case.m_strScript ) : l_case.m_strScript, "overlay.tscn" ) );
			EXPECT_EQ( Reports(), l_case.m_arrayReports );

			if ( l_case.m_check )
			{
				l_case.m_check( *this );
			}
		}
	}
}

TEST_F( OverlayDirectives, DirectivesWithoutTheirObjectReportIt )
{
	typedef bool ( * Directive )( String &, SceneFileContextPtr );
	struct Case
	{
		Directive m_pfnDirective;
		std::string m_strReport;
	};
	std::vector< Case > const l_cases =
	{
		{ Trivet3D::Parser_RootFont, "Directive <font> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_RootTextOverlay, "Directive <text_overlay> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_TextOverlayFont, "Directive <text_overlay::font> : TextOverlay not initialised" },
		{ Trivet3D::Parser_TextOverlayText, "Directive <text_overlay::text> : TextOverlay not initialised" },
		{ Trivet3D::Parser_OverlayMaterial, "Directive <overlay::material> : Overlay not initialised" },
		{ Trivet3D::Parser_OverlayPosition, "Directive <overlay::position> : Overlay not initialised" },
		{ Trivet3D::Parser_OverlaySize, "Directive <overlay::size> : Overlay not initialised" },
	};
	// Nothing is parsed here: the parser just supplies a context with no scene and no overlay in
	// it.
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	SceneFileContextPtr l_pContext = l_parser.GetContext();
	// Set by hand because no parse is advancing it; the reports must carry this number.
	l_pContext->m_ullLine = 6;

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strReport );
		m_log.Clear();
		// Made anew for each directive, which takes it by non-const reference and may change it.
		// Two numbers suit position and size, so the missing overlay is the one thing left to
		// report.
		String l_strParams( "1 1" );
		EXPECT_FALSE( l_case.m_pfnDirective( l_strParams, l_pContext ) );
		EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 6, l_case.m_strReport ) } ) );
		// A refused directive must not enter a section. The context is shared by the cases, so a
		// changed section would also carry into the next one.
		EXPECT_EQ( l_pContext->m_eSection, SceneFileContext::eSECTION_ROOT );
	}

	EXPECT_TRUE( OverlayManager::GetSingleton().GetOverlaysByName().empty() );
}

TEST_F( OverlayDirectives, AWrittenTextOverlayReadsBackTheSame )
{
	ASSERT_TRUE( Parse( cuRedMaterial + "font Sans\n{\n\tfile DejaVuSans.ttf\n\theight 16\n}\n"
		"text_overlay Title\n{\n\tfont Sans\n\tmaterial Red\n\ttext Two words\n\tposition 0.125 0.75\n\tsize 0.5 0.25\n}\n", "first.tscn" ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	// Saves the overlays under the given name and returns the text of the file, so that two saves
	// can be compared.
	auto l_write = [this]( std::string const & p_strName )
	{
		std::string l_strPath = m_folder.File( p_strName );
		{
			// The inner block destroys the file, and so closes it, before the text is read back.
			Trivet::Utils::File l_file( Trivet::Utils::Path( l_strPath ), Trivet::Utils::File::eWrite, Trivet::Utils::File::ePlain );
			// An EXPECT, since the ASSERT macros return without a value and cannot be used in a
			// lambda that returns a string.
			EXPECT_TRUE( OverlayManager::GetSingleton().Write( l_file ) );
		}
		return TrivetTest::TempFolder::ReadAll( l_strPath );
	};
	std::string const l_strFirst = l_write( "written.tscn" );
	// Without this, two saves that both lacked the overlay would still compare equal below.
	ASSERT_NE( l_strFirst.find( "text_overlay Title" ), std::string::npos );
	// Title has to go or its name would be refused as taken; the font and the material stay in the
	// manager for the second parse to find.
	OverlayManager::GetSingleton().Cleanup();
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	ASSERT_TRUE( l_parser.ParseFile( String( m_folder.File( "written.tscn" ) ), Trivet3D::SceneNodePtr() ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );
	EXPECT_EQ( l_write( "again.tscn" ), l_strFirst );

	std::shared_ptr< TextOverlay > l_pOverlay = Find( "Title" );
	ASSERT_TRUE( l_pOverlay );
	// Equal texts do not prove that a setting was written at all, as one missing from both saves
	// would go unnoticed; hence the values are checked too.
	EXPECT_EQ( l_pOverlay->GetCaption(), "Two words" );
	EXPECT_EQ( l_pOverlay->GetPosition(), P2( 0.125f, 0.75f ) );
	EXPECT_EQ( l_pOverlay->GetSize(), P2( 0.5f, 0.25f ) );
	EXPECT_EQ( l_pOverlay->GetFont()->GetFontName(), "Sans" );
	EXPECT_EQ( l_pOverlay->GetMaterial(), m_pManager->GetMaterialManager()->GetElement( "Red" ) );
	// The material already carried the glyph texture: no second unit.
	EXPECT_EQ( l_pOverlay->GetMaterial()->GetPass( 0 )->GetNbTexUnits(), 1u );
}

TEST_F( OverlayDirectives, TheOverlayAndAnimationReadersGoThroughTheParser )
{
	// Both read with the scene manager of the render system, which is the root's.
	Trivet3D::SceneManager & l_rootManager = *m_recording.GetRoot().GetSceneManager();
	std::string const l_strOverlays = m_folder.Write( "hud.tscn",
		"font Sans\n{\n\tfile DejaVuSans.ttf\n\theight 16\n}\ntext_overlay Hud\n{\n\tfont Sans\n\ttext Score\n\tposition 0.5 0.25\n}\n" );

	{
		// Without a main scene to merge into, the read says so.
		Trivet::Utils::File l_file( Trivet::Utils::Path( l_strOverlays ), Trivet::Utils::File::eRead );
		EXPECT_FALSE( OverlayManager::GetSingleton().Read( l_file ) );
	}

	// An overlay left by the failed read would block the name Hud in the next one.
	OverlayManager::GetSingleton().Cleanup();
	// A scene of this name in the root's manager is what the second read needs in order to
	// succeed.
	Trivet3D::ScenePtr l_pMain = l_rootManager.CreateScene( "MainScene" );
	m_log.Clear();
	{
		Trivet::Utils::File l_file( Trivet::Utils::Path( l_strOverlays ), Trivet::Utils::File::eRead );
		EXPECT_TRUE( OverlayManager::GetSingleton().Read( l_file ) );
	}

	EXPECT_EQ( Reports(), std::vector< std::string >() );
	EXPECT_TRUE( l_rootManager.GetFontManager()->HasElement( "Sans" ) );
	// The fixture's manager stays untouched: the read put the font into the root's manager.
	EXPECT_FALSE( Fonts().HasElement( "Sans" ) );
	std::shared_ptr< TextOverlay > l_pHud = Find( "Hud" );
	ASSERT_TRUE( l_pHud );
	EXPECT_TRUE( l_pHud->IsVisible() );
	EXPECT_EQ( l_pHud->GetCaption(), "Score" );
	EXPECT_EQ( l_pHud->GetPosition(), P2( 0.5f, 0.25f ) );
	ASSERT_TRUE( l_pHud->GetFont() );
	EXPECT_EQ( l_pHud->GetFont()->GetFontName(), "Sans" );

	// The grammar has no animation sections: their lines are unknown, the rest is read.
	m_log.Clear();
	Trivet::Utils::File l_file( Trivet::Utils::Path( m_folder.Write( "moves.tscn", "animated_object_group Group\nscene_node Animated\n{\n\tposition 1 2 3\n}\n" ) ), Trivet::Utils::File::eRead );
	Trivet3D::AnimationManager l_animations( l_pMain.get() );
	// An unknown section is a warning and not a failure, so the read still returns true.
	EXPECT_TRUE( l_animations.Read( l_file ) );
	EXPECT_EQ( Reports(), std::vector< std::string >{ "***WARNING*** Parser not found @ line #1 : animated_object_group Group" } );
	ASSERT_TRUE( l_pMain->GetNode( "Animated" ) );
	EXPECT_EQ( l_pMain->GetNode( "Animated" )->GetPosition(), TrivetTest::P3( 1.0f, 2.0f, 3.0f ) );
	// Gives up this test's share of the scene first, so that the pointer does not keep it alive
	// past ClearScenes.
	l_pMain.reset();
	l_rootManager.ClearScenes();
}
