/*
 * Feeds material scripts to the scene file parser and checks the materials, passes, texture units
 * and log reports that result. The helpers wrap a few directive lines in a material named M, which
 * makes the line number of a report predictable, and the fixture then looks up that material to
 * inspect it. The table-driven tests share one material manager and one log, so each case clears
 * both before it parses. Parsing registers and queues materials, while initialisation waits for
 * the manager's Update, which two tests run on a second thread. The last test builds materials in
 * code, writes them, parses the text and writes it again to compare both the texts and the
 * objects.
 */
#include "ObjectComparison.h"
#include "OrphanDirectives.h"
#include "ScriptFixture.h"

#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/PointFrameVariable.h"
#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/script/SceneFileParser_Material.h"

#include "trivetutils/Colour.h"
#include "trivetutils/File.h"
#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <cstdio>
#include <functional>
#include <thread>

using Trivet::String;
using Trivet::Math::Colour;
using Trivet3D::MaterialPtr;
using Trivet3D::PassPtr;
using Trivet3D::SceneFileContext;
using Trivet3D::SceneFileContextPtr;
using Trivet3D::TextureEnvironment;
using Trivet3D::TextureUnit;
using Trivet3D::TextureUnitPtr;

namespace
{
	// Gives the exact text expected for an error, with lines counted from 1: Error( 7, "Wrong
	// number of args" ) is "Error Line #7 / Wrong number of args".
	std::string Error( int p_iLine, std::string const & p_strText )
	{
		return "Error Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	// The level is part of the compared text, so a warning that turns into an error, or the
	// reverse, fails the case even when line and message stay the same.
	std::string Warning( int p_iLine, std::string const & p_strText )
	{
		return "Warning Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	//! A material M with one pass whose lines start at line 5.
	std::string PassScript( std::string const & p_strBody )
	{
		// The body is pasted as it stands. It has to be empty or end with a newline, otherwise the
		// closing brace of the pass lands on the last directive's line.
		return "material M\n{\n\tpass\n\t{\n" + p_strBody + "\t}\n}\n";
	}

	//! A material M with one pass holding one texture unit whose lines start at line 7.
	std::string UnitScript( std::string const & p_strBody )
	{
		return PassScript( "\t\ttexture_unit\n\t\t{\n" + p_strBody + "\t\t}\n" );
	}

	// The path has no trailing slash, so callers add "/checker.png" or "/stripes.tga" themselves.
	std::string TexturesFolder()
	{
		return TrivetTest::SourceFolder() + "/tests/data/scripts/textures";
	}

	//! The width and height ImageMagick reads in the file, or empty when it cannot tell.
	std::string IdentifySize( std::string const & p_strPath )
	{
		// Stays empty when the tool is absent: the shell still starts, its complaint goes to
		// /dev/null and nothing is read from the pipe.
		std::string l_strReturn;

		if ( FILE * l_pipe = popen( ( "identify -format '%w %h' '" + p_strPath + "' 2>/dev/null" ).c_str(), "r" ) )
		{
			// fgets fills at most 63 characters and a terminator per call. Longer output arrives
			// in pieces, which the loop joins.
			char l_buffer[64] = {};

			while ( fgets( l_buffer, sizeof( l_buffer ), l_pipe ) )
			{
				// The format asks for no newline, so a 4 by 2 image gives "4 2", ready to compare
				// with a width and a height joined by a space.
				l_strReturn += l_buffer;
			}

			// A stream from popen has to be closed with pclose, which also waits for the child
			// process to end.
			pclose( l_pipe );
		}

		return l_strReturn;
	}

	// Returns the slot's source as a plain number and hands p_iTexture on to GetRgbSource for the
	// texture index, so one call serves both.
	int RgbSourceIndex( TextureEnvironment const & p_env, unsigned int p_uiSlot, int & p_iTexture )
	{
		return int( p_env.GetRgbSource( p_uiSlot, p_iTexture ) );
	}

	// Adds lookups by name to the script fixture. The scene manager, the log, the recording and
	// the temporary folder come from the base class.
	class MaterialDirectives : public TrivetTest::ScriptFixture
	{
	protected:
		// The parsers in these tests are built on the same m_pManager, so what a script registers
		// shows up here at once. The pointers are not tested, so the fixture must have set up its
		// manager.
		Trivet3D::MaterialManager & Materials()
		{
			return *m_pManager->GetMaterialManager();
		}

		// An unknown name gives an empty pointer, which the tests use to prove that a material was
		// not registered.
		MaterialPtr Find( std::string const & p_strName )
		{
			return Materials().GetElement( p_strName );
		}

		// An absent material gives an empty pointer instead of a null dereference, so a test can
		// assert on the result before it uses it.
		PassPtr FirstPass( std::string const & p_strName = "M" )
		{
			MaterialPtr l_pMaterial = Find( p_strName );
			return l_pMaterial ? l_pMaterial->GetPass( 0 ) : PassPtr();
		}

		// Adds one link to the chain of FirstPass: with no material or no pass the result is
		// empty, and no link is followed through a null pointer.
		TextureUnitPtr FirstUnit( std::string const & p_strName = "M" )
		{
			PassPtr l_pPass = FirstPass( p_strName );
			return l_pPass ? l_pPass->GetTextureUnit( 0 ) : TextureUnitPtr();
		}
	};

	//! What the probe directive saw of the material "M" while its block was open.
	struct ProbeState
	{
		// Both flags start at true, the opposite of what the test expects, so a probe that never
		// ran makes the test fail instead of passing by default.
		bool m_bRegistered = true;
		bool m_bQueued = true;
		// Not owned. It has to be set before the parse, because Parser_Probe dereferences it
		// without a test.
		Trivet3D::MaterialManager * m_pManager = nullptr;
	};

	// The directive is a free function that receives only its parameters and the context, so its
	// findings travel back to the test through this global.
	ProbeState g_probe;

	// Asks the manager by name and ignores the context, so it records what other users of the
	// manager would find at that moment of the parse.
	bool Parser_Probe( String &, SceneFileContextPtr )
	{
		g_probe.m_bRegistered = g_probe.m_pManager->HasElement( "M" );
		g_probe.m_bQueued = g_probe.m_pManager->IsQueued( "M" );
		return false;
	}

	//! The engine's parser with a "probe" directive in the pass section.
	class ProbeParser : public Trivet3D::SceneFileParser
	{
	public:
		explicit ProbeParser( Trivet3D::SceneManager * p_pManager )
			: Trivet3D::SceneFileParser( p_pManager )
		{
			// The entry is bound to the pass section, so the word is usable inside a pass block.
			// The base part is already constructed here, so its table is ready to take the entry.
			_addParser( SceneFileContext::eSECTION_PASS, "probe", Parser_Probe );
		}
	};
}

// Reads a script from the source tree, which lets relative image paths and several materials in
// one file be checked together. Pointers are tested with ASSERT before use, because EXPECT carries
// on after a failure and the next line would dereference null.
TEST_F( MaterialDirectives, TheScriptBuildsItsMaterialsPassesAndUnits )
{
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	// No scene node is supplied, and the parse has to succeed without one.
	ASSERT_TRUE( l_parser.ParseFile( String( TrivetTest::SourceFolder() + "/tests/data/scripts/materials.tmtl" ), Trivet3D::SceneNodePtr() ) );
	// Checked before the values, so a refused directive shows up as its own report and not just as
	// a wrong colour further down.
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	std::vector< String > l_arrayNames;
	Materials().GetMaterialNames( l_arrayNames );
	// The whole list is compared, so an extra material fails the test as much as a missing one.
	EXPECT_EQ( l_arrayNames, ( std::vector< String >{ "Glass", "Plain" } ) );
	MaterialPtr l_pGlass = Find( "Glass" );
	ASSERT_TRUE( l_pGlass );
	ASSERT_EQ( l_pGlass->GetNbPasses(), 2u );
	EXPECT_EQ( l_pGlass->GetMaterialManager(), &Materials() );

	PassPtr l_pPass = l_pGlass->GetPass( 0 );
	EXPECT_EQ( l_pPass->GetParent(), l_pGlass.get() );
	// alpha rewrote the alpha of the colours given before it, not of the emissive given after.
	EXPECT_EQ( l_pPass->GetAmbient(), Colour( 0.1f, 0.2f, 0.3f, 0.5f ) );
	EXPECT_EQ( l_pPass->GetDiffuse(), Colour( 1.0f, 0.5f, 0.25f, 0.5f ) );
	EXPECT_EQ( l_pPass->GetSpecular(), Colour( 0.5f, 0.5f, 0.5f, 0.5f ) );
	EXPECT_EQ( l_pPass->GetEmissive(), Colour( 0.2f, 0.2f, 0.2f, 0.9f ) );
	EXPECT_FLOAT_EQ( l_pPass->GetAlpha(), 0.5f );
	EXPECT_FLOAT_EQ( l_pPass->GetShininess(), 12.5f );
	EXPECT_EQ( l_pPass->GetTexBaseColour(), Colour( 0.9f, 0.8f, 0.7f, 0.6f ) );
	EXPECT_TRUE( l_pPass->IsDoubleFace() );
	EXPECT_EQ( l_pPass->GetSrcBlendFactor(), Trivet3D::Pass::eSrcBlendSrcAlpha );
	EXPECT_EQ( l_pPass->GetDstBlendFactor(), Trivet3D::Pass::eDstBlendInvSrcAlpha );
	EXPECT_FALSE( l_pPass->HasShader() );
	ASSERT_EQ( l_pPass->GetNbTexUnits(), 2u );

	TextureUnitPtr l_pUnit = l_pPass->GetTextureUnit( 0 );
	String l_strPng = TexturesFolder() + "/checker.png";
	EXPECT_EQ( l_pUnit->GetIndex(), 0u );
	ASSERT_TRUE( l_pUnit->IsTextured() );
	EXPECT_EQ( l_pUnit->GetTexturePath(), l_strPng );
	// Compares the loaded size with an independent reading of the same file. Should the tool give
	// nothing, the expected text is empty and the check fails.
	EXPECT_EQ( std::to_string( l_pUnit->GetWidth() ) + " " + std::to_string( l_pUnit->GetHeight() ), IdentifySize( l_strPng ) );
	EXPECT_EQ( l_pUnit->GetWidth(), 4u );
	// Registered under the path joined to the script's folder.
	EXPECT_EQ( m_pManager->GetImageManager()->GetElement( l_strPng ), l_pUnit->GetImage() );
	EXPECT_EQ( l_pUnit->GetPrimaryColour(), Colour( 1.0f, 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_pUnit->GetTextureMapMode(), TextureUnit::eMapSphere );
	EXPECT_EQ( l_pUnit->GetAlphaFunc(), TextureUnit::eAlphaGreater );
	EXPECT_FLOAT_EQ( l_pUnit->GetAlphaValue(), 0.5f );
	EXPECT_EQ( l_pUnit->GetRgbMode(), TextureUnit::eRgbModeModulate );
	EXPECT_EQ( l_pUnit->GetRgbArgument( 0 ), TextureUnit::eArgumentTexture );
	EXPECT_EQ( l_pUnit->GetRgbArgument( 1 ), TextureUnit::eArgumentPrevious );
	EXPECT_EQ( l_pUnit->GetAlpMode(), TextureUnit::eAlphaModeFirstArg );
	EXPECT_EQ( l_pUnit->GetAlpArgument( 0 ), TextureUnit::eArgumentConstant );
	EXPECT_EQ( l_pUnit->GetAlpArgument( 1 ), TextureUnit::eArgumentDiffuse );

	TextureEnvironment const & l_env = *l_pUnit->GetEnvironment();
	// -1 lies outside the accepted texture indexes 0 to 7, so a valid number found here later must
	// have been written by one of the calls.
	int l_iTexture = -1;
	EXPECT_EQ( l_env.GetMode(), TextureEnvironment::eModeCombine );
	EXPECT_EQ( l_env.GetRgbCombination(), TextureEnvironment::eRgbCombiModulate );
	EXPECT_EQ( l_env.GetRgbOperand( 0 ), TextureEnvironment::eRgbOpeSrcColour );
	EXPECT_EQ( RgbSourceIndex( l_env, 0, l_iTexture ), int( TextureEnvironment::eCombiSrcPrevious ) );
	EXPECT_EQ( l_env.GetRgbOperand( 1 ), TextureEnvironment::eRgbOpeOneMinusSrcAlpha );
	EXPECT_EQ( RgbSourceIndex( l_env, 1, l_iTexture ), int( TextureEnvironment::eCombiSrcTexture ) );
	EXPECT_EQ( l_env.GetRgbTextureSourceIndex(), 1 );
	EXPECT_EQ( l_env.GetAlphaCombination(), TextureEnvironment::eAlphaCombiInterpolate );
	EXPECT_EQ( l_env.GetAlphaOperand( 0 ), TextureEnvironment::eAlphaOpeSrcAlpha );
	EXPECT_EQ( l_env.GetAlphaSource( 0, l_iTexture ), TextureEnvironment::eCombiSrcConstant );
	EXPECT_EQ( l_env.GetAlphaOperand( 1 ), TextureEnvironment::eAlphaOpeOneMinusSrcAlpha );
	EXPECT_EQ( l_env.GetAlphaSource( 1, l_iTexture ), TextureEnvironment::eCombiSrcPrimaryColour );
	EXPECT_EQ( l_env.GetAlphaOperand( 2 ), TextureEnvironment::eAlphaOpeSrcAlpha );
	EXPECT_EQ( l_env.GetAlphaSource( 2, l_iTexture ), TextureEnvironment::eCombiSrcTexture );
	// The RGB side holds index 1, checked above, so a 2 shows that the alpha side keeps its own
	// index.
	EXPECT_EQ( l_iTexture, 2 );

	// The variable now stands for the second unit, and the checks from here on no longer concern
	// the first.
	l_pUnit = l_pPass->GetTextureUnit( 1 );
	String l_strTga = TexturesFolder() + "/stripes.tga";
	EXPECT_EQ( l_pUnit->GetIndex(), 1u );
	ASSERT_TRUE( l_pUnit->IsTextured() );
	EXPECT_EQ( l_pUnit->GetTexturePath(), l_strTga );
	EXPECT_EQ( std::to_string( l_pUnit->GetWidth() ) + " " + std::to_string( l_pUnit->GetHeight() ), IdentifySize( l_strTga ) );
	// A unit declared after tex_base starts with that colour.
	EXPECT_EQ( l_pUnit->GetPrimaryColour(), Colour( 0.9f, 0.8f, 0.7f, 0.6f ) );
	EXPECT_EQ( l_pUnit->GetEnvironment()->GetMode(), TextureEnvironment::eModeAdd );

	l_pPass = l_pGlass->GetPass( 1 );
	// Only "true" itself turns double-facing on.
	EXPECT_FALSE( l_pPass->IsDoubleFace() );
	EXPECT_EQ( l_pPass->GetSrcBlendFactor(), Trivet3D::Pass::eSrcBlendDstColour );
	EXPECT_EQ( l_pPass->GetDstBlendFactor(), Trivet3D::Pass::eDstBlendSrcColour );
	// 50 is also the shininess of a pass whose block has no such line, as the empty case of the
	// next test shows.
	EXPECT_FLOAT_EQ( l_pPass->GetShininess(), 50.0f );
	EXPECT_EQ( l_pPass->GetNbTexUnits(), 0u );

	MaterialPtr l_pPlain = Find( "Plain" );
	ASSERT_TRUE( l_pPlain );
	ASSERT_EQ( l_pPlain->GetNbPasses(), 1u );
	EXPECT_EQ( l_pPlain->GetPass( 0 )->GetDiffuse(), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_FALSE( Find( "Ignored" ) );

	// Each material is queued once, at the end of its block.
	EXPECT_EQ( Materials().GetQueuedCount(), 2u );
	EXPECT_TRUE( Materials().IsQueued( "Glass" ) );
	EXPECT_TRUE( Materials().IsQueued( "Plain" ) );
	EXPECT_EQ( Messages( "Material Glass created" ).size(), 1u );
}

// Each case parses a short pass body and checks the resulting pass. The cases hold pairs of lines
// in both orders, because a directive acts on the state left by the lines before it.
TEST_F( MaterialDirectives, PassValuesFollowTheOrderOfTheLines )
{
	struct Case
	{
		std::string m_strBody;
		// Receives the pass as const, so a check cannot alter what it inspects.
		std::function< void( Trivet3D::Pass const & ) > m_check;
	};
	// alpha 0.5 after a diffuse of 1 1 1 1 leaves its alpha at 0.5, while the same lines swapped
	// leave it at 1. alpha reaches ambient, specular and emissive too, but not the tex_base
	// colour, which stays at 0. Numbers may use an exponent, so 1e2 is 100, and a word such as
	// "soft" reads as 0 instead of keeping the default 50. double_face matches "true" by case, so
	// "True" and "1" mean false. Semicolons, commas and tabs all separate values.
	std::vector< Case > const l_cases =
	{
		{ "\t\tdiffuse 1 1 1 1\n\t\talpha 0.5\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetDiffuse(), Colour( 1.0f, 1.0f, 1.0f, 0.5f ) ); } },
		{ "\t\talpha 0.5\n\t\tdiffuse 1 1 1 1\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetDiffuse(), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) ); EXPECT_EQ( p.GetAmbient()[3], 0.5f ); } },
		{ "\t\talpha 0.25\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetSpecular()[3], 0.25f ); EXPECT_EQ( p.GetEmissive()[3], 0.25f ); EXPECT_EQ( p.GetTexBaseColour()[3], 0.0f ); } },
		{ "", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetShininess(), 50.0f ); EXPECT_FALSE( p.IsDoubleFace() ); } },
		{ "\t\tshininess 1e2\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetShininess(), 100.0f ); } },
		{ "\t\tshininess soft\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetShininess(), 0.0f ); } },
		{ "\t\tdouble_face true\n", []( Trivet3D::Pass const & p ) { EXPECT_TRUE( p.IsDoubleFace() ); } },
		{ "\t\tdouble_face True\n", []( Trivet3D::Pass const & p ) { EXPECT_FALSE( p.IsDoubleFace() ); } },
		{ "\t\tdouble_face 1\n", []( Trivet3D::Pass const & p ) { EXPECT_FALSE( p.IsDoubleFace() ); } },
		{ "\t\tdouble_face true\n\t\tdouble_face false\n", []( Trivet3D::Pass const & p ) { EXPECT_FALSE( p.IsDoubleFace() ); } },
		{ "\t\tambient 0.5;0.25,0.125\t1\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetAmbient(), Colour( 0.5f, 0.25f, 0.125f, 1.0f ) ); } },
		// tex_base also reaches the units that exist already.
		{ "\t\ttexture_unit\n\t\t{\n\t\t}\n\t\ttex_base 0.5 0.5 0.5 0.5\n", []( Trivet3D::Pass const & p ) { EXPECT_EQ( p.GetTextureUnit( 0 )->GetPrimaryColour(), Colour( 0.5f, 0.5f, 0.5f, 0.5f ) ); } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strBody );
		// Every case uses the name M, and a reused name appends its passes to the existing
		// material. Without this, FirstPass would keep returning the pass of the first case.
		Materials().Clear();
		// Limits Reports to the current case, as the log otherwise keeps growing across the loop.
		m_log.Clear();
		ASSERT_TRUE( Parse( PassScript( l_case.m_strBody ), "pass.tmtl" ) );
		// No case may report anything, and that includes the shininess given as a word.
		EXPECT_EQ( Reports(), std::vector< std::string >() );
		ASSERT_TRUE( FirstPass() );
		l_case.m_check( *FirstPass() );
	}
}

// Source and destination factors have separate word lists, so a word valid in one place can be
// refused in the other. The test covers the words of both lists and the refusals.
TEST_F( MaterialDirectives, BlendFuncTakesEachFactorFromItsOwnTable )
{
	struct Case
	{
		std::string m_strParams;
		int m_iSrc;
		int m_iDst;
		// An empty text means that the line must pass without a report.
		std::string m_strReport;
	};
	// The two enumerations share their numbers but not all their words: 3 is dst_colour as a
	// source and src_colour as a destination, and 9 exists for sources only. A refusal leaves both
	// factors at 0, even when one word was good: "one dst_colour" does not keep the source "one",
	// so both words are checked before either is stored. A third word is ignored, so
	// "src_alpha_saturate,zero;extra" gives 9 and 1, while a single word is an error. Case
	// matters, as "Src_Alpha" shows.
	std::vector< Case > const l_cases =
	{
		{ "none none", 0, 0, "" },
		{ "zero zero", 1, 1, "" },
		{ "one one", 2, 2, "" },
		{ "dst_colour src_colour", 3, 3, "" },
		{ "one_minus_dst_colour one_minus_src_colour", 4, 4, "" },
		{ "src_alpha src_alpha", 5, 5, "" },
		{ "one_minus_src_alpha one_minus_src_alpha", 6, 6, "" },
		{ "dst_alpha dst_alpha", 7, 7, "" },
		{ "one_minus_dst_alpha one_minus_dst_alpha", 8, 8, "" },
		{ "src_alpha_saturate,zero;extra", 9, 1, "" },
		{ "src_colour one", 0, 0, "Directive <pass::blend_func> : Unknown Source Blend Factor : src_colour" },
		{ "one_minus_src_colour one", 0, 0, "Directive <pass::blend_func> : Unknown Source Blend Factor : one_minus_src_colour" },
		{ "one dst_colour", 0, 0, "Directive <pass::blend_func> : Unknown Destination Blend Factor : dst_colour" },
		{ "one one_minus_dst_colour", 0, 0, "Directive <pass::blend_func> : Unknown Destination Blend Factor : one_minus_dst_colour" },
		{ "one src_alpha_saturate", 0, 0, "Directive <pass::blend_func> : Unknown Destination Blend Factor : src_alpha_saturate" },
		{ "Src_Alpha one", 0, 0, "Directive <pass::blend_func> : Unknown Source Blend Factor : Src_Alpha" },
		{ "src_alpha", 0, 0, "Directive <pass::blend_func> : Wrong number of params." },
		{ "", 0, 0, "Directive <pass::blend_func> : Wrong number of params." },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strParams );
		Materials().Clear();
		m_log.Clear();
		ASSERT_TRUE( Parse( PassScript( "\t\tblend_func " + l_case.m_strParams + "\n" ), "blend.tmtl" ) );
		EXPECT_EQ( Reports(), l_case.m_strReport.empty() ? std::vector< std::string >() : std::vector< std::string >{ Error( 5, l_case.m_strReport ) } );
		ASSERT_TRUE( FirstPass() );
		// The numbers are compared and not the names, so reordering the enumeration fails here.
		EXPECT_EQ( int( FirstPass()->GetSrcBlendFactor() ), l_case.m_iSrc );
		EXPECT_EQ( int( FirstPass()->GetDstBlendFactor() ), l_case.m_iDst );
	}
}

// Covers how a combiner line is consumed: operand and source pairs are stored one slot at a time,
// and the combination itself is set last. A line that breaks off therefore leaves its earlier
// slots changed while the combination stays at none.
TEST_F( MaterialDirectives, CombinersReadTheirArgumentsSlotBySlot )
{
	typedef std::function< void( TextureEnvironment const & ) > Check;
	struct Case
	{
		std::string m_strLine;
		// The complete list of reports in order. Empty braces mean the line must be accepted
		// silently.
		std::vector< std::string > m_arrayReports;
		// Null where the report alone matters. The loop tests it first, because calling an empty
		// std::function throws.
		Check m_check;
	};
	// An index from 0 to 7 is accepted after "texture". 8, -1, a lone "-" and 99999999999, which
	// does not fit a 32-bit int, are refused, and the report quotes each as it was written. The
	// refusal comes before the source is stored, so slot 0 keeps its default source 1.
	std::string const l_strRgb = "Directive <texture_unit::rgb_combine> : ";
	std::string const l_strAlpha = "Directive <texture_unit::alpha_combine> : ";
	// Compares one RGB slot by number. In the cases, operands are 0 for src_colour, 1 for
	// one_minus_src_colour, 2 for src_alpha and 3 for one_minus_src_alpha. Sources are 0 for
	// texture, 2 for constant and 4 for previous.
	auto l_rgbSlot = []( TextureEnvironment const & p_env, unsigned int p_uiSlot, int p_iOperand, int p_iSource )
	{
		int l_iTexture = -1;
		// The slot is added to the message because a failure points at this lambda, which several
		// cases call for different slots.
		EXPECT_EQ( int( p_env.GetRgbOperand( p_uiSlot ) ), p_iOperand ) << "slot " << p_uiSlot;
		EXPECT_EQ( int( p_env.GetRgbSource( p_uiSlot, l_iTexture ) ), p_iSource ) << "slot " << p_uiSlot;
	};
	// Environment defaults: sources (1, 4, 2), operands (0, 0, 2), no combination.
	std::vector< Case > const l_cases =
	{
		{ "rgb_combine modulate src_colour texture 0 src_colour previous", {}, [&]( TextureEnvironment const & e )
			{
				// The default source of slot 0 is 1, so the 0 found here was written by the
				// directive.
				l_rgbSlot( e, 0, 0, 0 );
				l_rgbSlot( e, 1, 0, 4 );
				EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiModulate );
			} },
		{ "rgb_combine interpolate src_colour previous one_minus_src_colour constant src_alpha texture 3", {}, [&]( TextureEnvironment const & e )
			{
				l_rgbSlot( e, 0, 0, 4 );
				// interpolate takes three pairs, and the second is "one_minus_src_colour
				// constant", which gives operand 1 and source 2.
				l_rgbSlot( e, 1, 1, 2 );
				l_rgbSlot( e, 2, 2, 0 );
				// The 3 follows the word "texture" in the third pair, so the index is read
				// wherever the texture source stands and not just in slot 0.
				EXPECT_EQ( e.GetRgbTextureSourceIndex(), 3 );
				EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiInterpolate );
			} },
		{ "rgb_combine modulate src_colour texture src_colour previous", { Warning( 8, l_strRgb + "No texture specified for RGB source 'texture' defaulting to 0" ) }, [&]( TextureEnvironment const & e )
			{
				l_rgbSlot( e, 0, 0, 0 );
				// The word after "texture" is src_colour and not a number. The index falls back to
				// 0 with a warning and the word is still read as the operand of slot 1, so the
				// second pair is not lost.
				l_rgbSlot( e, 1, 0, 4 );
				EXPECT_EQ( e.GetRgbTextureSourceIndex(), 0 );
				EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiModulate );
			} },
		{ "rgb_combine modulate src_colour previous one_minus_src_alpha", { Error( 8, l_strRgb + "Wrong number of args for a combination mode other than <replace>" ) }, [&]( TextureEnvironment const & e )
			{
				// Slot 0 kept, the operand of slot 1 set, its source and the combination not.
				l_rgbSlot( e, 0, 0, 4 );
				// Operand 3 is one_minus_src_alpha, read just before the line ran out. Source 4 is
				// the slot's default.
				l_rgbSlot( e, 1, 3, 4 );
				EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiNone );
			} },
		{ "rgb_combine replace src_colour texture 1 one_minus_src_colour previous", {}, [&]( TextureEnvironment const & e )
			{
				l_rgbSlot( e, 0, 0, 0 );
				// replace needs a single pair and leaves the rest of the line unread. Slot 1 keeps
				// its default operand 0, where one_minus_src_colour would have made it 1.
				l_rgbSlot( e, 1, 0, 4 );
				EXPECT_EQ( e.GetRgbTextureSourceIndex(), 1 );
				EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiReplace );
			} },
		{ "rgb_combine none whatever", {}, []( TextureEnvironment const & e ) { EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiNone ); EXPECT_TRUE( e.IsRgbCombineWritten() ); } },
		{ "rgb_combine dot3_alpha,src_alpha,constant,,src_colour,previous", {}, []( TextureEnvironment const & e ) { EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiDot3Rgba ); } },
		{ "rgb_combine", { Error( 8, l_strRgb + "Wrong number of params" ) }, nullptr },
		{ "rgb_combine multiply src_colour texture", { Error( 8, l_strRgb + "Unknown RGB combination mode : multiply" ) }, nullptr },
		{ "rgb_combine add src_colour", { Error( 8, l_strRgb + "Wrong number of params with a combination mode other than <none>" ) }, nullptr },
		{ "rgb_combine add bright texture", { Error( 8, l_strRgb + "Unknown RGB operand : bright" ) }, nullptr },
		{ "rgb_combine add src_colour nowhere", { Error( 8, l_strRgb + "Unknown Combination Source : nowhere" ) }, [&]( TextureEnvironment const & e ) { l_rgbSlot( e, 0, 0, 1 ); } },
		{ "rgb_combine add src_colour previous", { Error( 8, l_strRgb + "Wrong number of args for a combination mode other than <replace>" ) }, nullptr },
		{ "rgb_combine interpolate src_colour previous src_colour previous", { Error( 8, l_strRgb + "Wrong number of args for a combination mode <interpolate>" ) }, nullptr },
		{ "rgb_combine interpolate src_colour previous src_colour previous src_alpha", { Error( 8, l_strRgb + "Wrong number of args for a combination mode <interpolate>" ) },
			[&]( TextureEnvironment const & e ) { l_rgbSlot( e, 2, 2, 2 ); EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiNone ); } },
		{ "rgb_combine add src_colour texture 8 src_colour previous", { Error( 8, l_strRgb + "Texture index out of range (0 to 7) : 8" ) },
			[&]( TextureEnvironment const & e ) { l_rgbSlot( e, 0, 0, 1 ); EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiNone ); } },
		{ "rgb_combine add src_colour texture -1 src_colour previous", { Error( 8, l_strRgb + "Texture index out of range (0 to 7) : -1" ) }, nullptr },
		{ "rgb_combine add src_colour texture - src_colour previous", { Error( 8, l_strRgb + "Texture index out of range (0 to 7) : -" ) }, nullptr },
		{ "rgb_combine add src_colour texture 99999999999 src_colour previous", { Error( 8, l_strRgb + "Texture index out of range (0 to 7) : 99999999999" ) }, nullptr },
		{ "rgb_combine add src_colour texture 7 src_colour previous", {}, []( TextureEnvironment const & e ) { EXPECT_EQ( e.GetRgbCombination(), TextureEnvironment::eRgbCombiAdd ); } },
		{ "alpha_combine add_signed src_alpha texture 2 one_minus_src_alpha previous", {}, []( TextureEnvironment const & e )
			{
				int l_iTexture = -1;
				EXPECT_EQ( e.GetAlphaSource( 0, l_iTexture ), TextureEnvironment::eCombiSrcTexture );
				// The alpha side numbers its second slot 1 as well, and the index 2 after
				// "texture" has to be consumed before this operand can be read.
				EXPECT_EQ( e.GetAlphaOperand( 1 ), TextureEnvironment::eAlphaOpeOneMinusSrcAlpha );
				EXPECT_EQ( e.GetAlphaSource( 1, l_iTexture ), TextureEnvironment::eCombiSrcPrevious );
				EXPECT_EQ( e.GetAlphaCombination(), TextureEnvironment::eAlphaCombiAddSigned );
			} },
		{ "alpha_combine dot3_rgb src_alpha texture", { Error( 8, l_strAlpha + "Unknown Alpha Combination Mode : dot3_rgb" ) }, nullptr },
		{ "alpha_combine add src_colour texture", { Error( 8, l_strAlpha + "Unknown Alpha Operand : src_colour" ) }, nullptr },
		{ "alpha_combine replace src_alpha texture", { Warning( 8, l_strAlpha + "No texture specified for Alpha Source 'texture' defaulting to 0" ) },
			[]( TextureEnvironment const & e ) { EXPECT_EQ( e.GetAlphaCombination(), TextureEnvironment::eAlphaCombiReplace ); } },
		{ "alpha_combine modulate src_alpha previous", { Error( 8, l_strAlpha + "Wrong number of args for a combination mode other than <replace>" ) }, nullptr },
		{ "alpha_combine interpolate src_alpha previous src_alpha previous", { Error( 8, l_strAlpha + "Wrong number of args for a combination mode <interpolate>" ) }, nullptr },
		{ "alpha_combine", { Error( 8, l_strAlpha + "Wrong number of params" ) }, nullptr },
		{ "alpha_combine add src_alpha", { Error( 8, l_strAlpha + "Wrong number of params with a combination mode other than <none>" ) }, nullptr },
		{ "alpha_combine add src_alpha texture 12 src_alpha previous", { Error( 8, l_strAlpha + "Texture index out of range (0 to 7) : 12" ) }, nullptr },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strLine );
		Materials().Clear();
		m_log.Clear();
		ASSERT_TRUE( Parse( UnitScript( "\t\t\tblend_mode combine\n\t\t\t" + l_case.m_strLine + "\n" ), "combine.tmtl" ) );
		EXPECT_EQ( Reports(), l_case.m_arrayReports );
		ASSERT_TRUE( FirstUnit() );

		if ( l_case.m_check )
		{
			l_case.m_check( *FirstUnit()->GetEnvironment() );
		}
	}
}

// Each case holds unit lines, the exact reports they cause and, where useful, the state they must
// leave behind. A refused line keeps the value set before it, or the default when there was none.
TEST_F( MaterialDirectives, EachRefusedDirectiveReportsItsLineAndChangesNothing )
{
	TrivetTest::TempFolder const & l_folder = m_folder;
	// Relative image paths resolve against the folder of the script, so the expected reports name
	// files in this folder.
	std::string const l_strFolder = l_folder.Path().string();
	// These two files exist but hold no image, which separates "Can't load image file" from the
	// "not found" report of an absent file.
	l_folder.Write( "broken.png", "this is not an image" );
	l_folder.Write( "empty.tga", "" );
	// A directory with an image's name has to count as not found, so existence of the path alone
	// is not enough.
	std::filesystem::create_directory( l_folder.Path() / "folder.png" );
	// A good image beside the script, for the case where a second unit follows a broken one.
	std::filesystem::copy_file( TexturesFolder() + "/checker.png", l_folder.File( "beside.png" ) );

	typedef std::function< void( TextureUnit const & ) > Check;
	struct Case
	{
		std::string m_strBody;
		std::vector< std::string > m_arrayReports;
		Check m_check;
	};
	// Left open on purpose: each case adds the directive's name and the closing bracket.
	std::string const l_strUnit = "Directive <texture_unit::";
	// A failed load must leave neither an image nor a path in the unit.
	auto l_untextured = []( TextureUnit const & p_unit ) { EXPECT_FALSE( p_unit.IsTextured() ); EXPECT_EQ( p_unit.GetTexturePath(), "" ); };
	std::vector< Case > const l_cases =
	{
		{ "\t\t\timage missing.png\n", { Error( 7, l_strUnit + "image> : File " + l_strFolder + "/missing.png not found, check the relativeness of the path" ) }, l_untextured },
		{ "\t\t\timage\n", { Error( 7, l_strUnit + "image> : File " + l_strFolder + "/ not found, check the relativeness of the path" ) }, l_untextured },
		{ "\t\t\timage folder.png\n", { Error( 7, l_strUnit + "image> : File " + l_strFolder + "/folder.png not found, check the relativeness of the path" ) }, l_untextured },
		{ "\t\t\timage broken.png\n", { Error( 7, l_strUnit + "image> : Can't load image file " + l_strFolder + "/broken.png" ) }, l_untextured },
		{ "\t\t\timage empty.tga\n\t\t\tcolour 1 1 1 1\n", { Error( 7, l_strUnit + "image> : Can't load image file " + l_strFolder + "/empty.tga" ) }, l_untextured },
		// The parse goes on after a bad image: the next unit gets its own.
		{ "\t\t\timage broken.png\n\t\t}\n\t\ttexture_unit\n\t\t{\n\t\t\timage beside.png\n", { Error( 7, l_strUnit + "image> : Can't load image file " + l_strFolder + "/broken.png" ) }, l_untextured },
		{ "\t\t\timage " + TexturesFolder() + "/checker.png\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetWidth(), 4u ); EXPECT_EQ( p_unit.GetHeight(), 2u ); } },
		{ "\t\t\tcolour 1 1 1\n", { Error( 7, "Wrong number of args" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetPrimaryColour(), Colour( 0.0f, 0.0f, 0.0f, 0.0f ) ); } },
		{ "\t\t\tcolour 1 1 1 1 1\n", { Warning( 7, "More arguments than needed, keeping only the first ones" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetPrimaryColour(), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) ); } },
		{ "\t\t\tmap_type 1\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetTextureMapMode(), TextureUnit::eMapReflexion ); } },
		{ "\t\t\tmap_type 2\n\t\t\tmap_type 3\n", { Error( 8, l_strUnit + "map_type> : Map type out of range (0 to 2) : 3" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetTextureMapMode(), TextureUnit::eMapSphere ); } },
		{ "\t\t\tmap_type -1\n", { Error( 7, l_strUnit + "map_type> : Map type out of range (0 to 2) : -1" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetTextureMapMode(), TextureUnit::eMapNormal ); } },
		{ "\t\t\tmap_type 1\n\t\t\tmap_type sphere\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetTextureMapMode(), TextureUnit::eMapNormal ); } },
		{ "\t\t\talpha_func greater 0.5\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetAlphaFunc(), TextureUnit::eAlphaGreater ); EXPECT_EQ( p_unit.GetAlphaValue(), 0.5f ); } },
		{ "\t\t\talpha_func never,0.25\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetAlphaFunc(), TextureUnit::eAlphaNever ); EXPECT_EQ( p_unit.GetAlphaValue(), 0.25f ); } },
		{ "\t\t\talpha_func greater\n", { Error( 7, l_strUnit + "alpha_func> : Wrong number of params for function alpha_func" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetAlphaFunc(), TextureUnit::eAlphaAlways ); } },
		{ "\t\t\talpha_func sometimes 0.5\n", { Error( 7, l_strUnit + "alpha_func> : Unknown alpha function : sometimes" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetAlphaFunc(), TextureUnit::eAlphaAlways ); } },
		{ "\t\t\tblend_mode\n", { Error( 7, l_strUnit + "blend_mode> : Wrong number of params" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetEnvironment()->GetMode(), TextureEnvironment::eModeReplace ); } },
		{ "\t\t\tblend_mode mix\n", { Error( 7, l_strUnit + "blend_mode> : Unknown blending mode : mix" ) }, nullptr },
		{ "\t\t\tblend_mode modulate\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetEnvironment()->GetMode(), TextureEnvironment::eModeModulate ); } },
		{ "\t\t\tblend_mode blend\n\t\t\trgb_combine add src_colour texture 0 src_colour previous\n", { Warning( 8, l_strUnit + "rgb_combine> : Blend mode isn't 'combine' => ignored" ) },
			[]( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetEnvironment()->GetRgbCombination(), TextureEnvironment::eRgbCombiNone ); EXPECT_EQ( p_unit.GetEnvironment()->GetRgbOperands(), ( Trivet::Math::Point< int, 3 >( 0, 0, 2 ) ) ); } },
		{ "\t\t\talpha_combine add src_alpha texture 0 src_alpha previous\n", { Warning( 7, l_strUnit + "alpha_combine> : Blend mode isn't 'combine' => ignored" ) }, nullptr },
		{ "\t\t\trgb_blend add;texture,previous\n", {}, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetRgbMode(), TextureUnit::eRgbModeAdd ); EXPECT_EQ( p_unit.GetRgbArgument( 1 ), TextureUnit::eArgumentPrevious ); } },
		{ "\t\t\trgb_blend add texture\n", { Error( 7, l_strUnit + "rgb_blend> : Not enough params, 3 required : mode arg1 arg2" ) }, nullptr },
		{ "\t\t\trgb_blend mix texture previous\n", { Error( 7, l_strUnit + "rgb_blend> : Unknown mode : mix" ) }, nullptr },
		{ "\t\t\trgb_blend add texture nothing\n", { Error( 7, l_strUnit + "rgb_blend> : Unknown argument : nothing" ) },
			[]( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetRgbMode(), TextureUnit::eRgbModeNone ); EXPECT_EQ( p_unit.GetRgbArgument( 0 ), TextureUnit::eArgumentNone ); } },
		{ "\t\t\talpha_blend add sky previous\n", { Error( 7, l_strUnit + "alpha_blend> : Unknown argument : sky" ) }, []( TextureUnit const & p_unit ) { EXPECT_EQ( p_unit.GetAlpMode(), TextureUnit::eAlphaModeNone ); } },
		{ "\t\t\talpha_blend add\n", { Error( 7, l_strUnit + "alpha_blend> : Not enough params, 3 required : mode arg1 arg2" ) }, nullptr },
		{ "\t\t\talpha_blend first texture previous\n", { Error( 7, l_strUnit + "alpha_blend> : Unknown mode : first" ) }, nullptr },
		{ "\t\t\tshininess 3\n", { "***WARNING*** Parser not found @ line #7 : shininess 3" }, nullptr },
	};

	// The same scripts run with both line endings and must give identical reports. A carriage
	// return left on a line would show up in texts that quote the input, such as "Unknown blending
	// mode : mix".
	for ( bool l_bCrlf : { false, true } )
	{
		for ( Case const & l_case : l_cases )
		{
			// Names the line ending too, as each body is parsed twice.
			SCOPED_TRACE( ( l_bCrlf ? "CRLF " : "LF " ) + l_case.m_strBody );
			Materials().Clear();
			m_log.Clear();
			std::string l_strScript = UnitScript( l_case.m_strBody );
			// Succeeds in every case: a refused directive is reported, but it does not make the
			// parse fail.
			ASSERT_TRUE( Parse( l_bCrlf ? TrivetTest::ToCrlf( l_strScript ) : l_strScript, "unit.tmtl" ) );
			EXPECT_EQ( Reports(), l_case.m_arrayReports );
			// With two units in the body this is the first, the one whose image could not be
			// loaded.
			ASSERT_TRUE( FirstUnit() );

			if ( l_case.m_check )
			{
				l_case.m_check( *FirstUnit() );
			}
		}
	}

	// The pass directives.
	Materials().Clear();
	m_log.Clear();
	ASSERT_TRUE( Parse( PassScript( "\t\tambient 1 0 0 1\n\t\tambient 1 1 1\n\t\tspecular\n\t\ttex_base 1 1\n\t\temissive 1 1 1 1 1\n" ), "pass.tmtl" ) );
	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 6, "Wrong number of args" ), Error( 7, "Wrong number of args" ), Error( 8, "Wrong number of args" ),
		Warning( 9, "More arguments than needed, keeping only the first ones" ) } ) );
	ASSERT_TRUE( FirstPass() );
	EXPECT_EQ( FirstPass()->GetAmbient(), Colour( 1.0f, 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( FirstPass()->GetSpecular(), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_EQ( FirstPass()->GetTexBaseColour(), Colour( 0.0f, 0.0f, 0.0f, 0.0f ) );
	// A surplus value costs a warning only, and the first four are used.
	EXPECT_EQ( FirstPass()->GetEmissive(), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
}

// Calls the directive functions with no material, pass or unit open, which a normal script would
// not do, and expects each to report its missing object.
TEST_F( MaterialDirectives, DirectivesWithoutTheirObjectReportIt )
{
	// Pairs each function with the message that names its section and the object it lacks.
	std::vector< TrivetTest::OrphanDirective > const l_cases =
	{
		{ Trivet3D::Parser_RootMaterial, "Directive <material> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_MaterialPass, "Directive <material::pass> : Material not initialised" },
		{ Trivet3D::Parser_PassAmbient, "Directive <pass::ambient> : Pass not initialised" },
		{ Trivet3D::Parser_PassDiffuse, "Directive <pass::diffuse> : Pass not initialised" },
		{ Trivet3D::Parser_PassSpecular, "Directive <pass::specular> : Pass not initialised" },
		{ Trivet3D::Parser_PassEmissive, "Directive <pass::emissive> : Pass not initialised" },
		{ Trivet3D::Parser_PassShininess, "Directive <pass::shininess> : Pass not initialised" },
		{ Trivet3D::Parser_PassAlpha, "Directive <pass::alpha> : Pass not initialised" },
		{ Trivet3D::Parser_PassBaseTexColour, "Directive <pass::tex_base> : Pass not initialised" },
		{ Trivet3D::Parser_PassDoubleFace, "Directive <pass::double_face> : Pass not initialised" },
		{ Trivet3D::Parser_PassBlendFunc, "Directive <pass::blend_func> : Pass not initialised" },
		{ Trivet3D::Parser_PassTextureUnit, "Directive <pass::texture_unit> : Pass not initialised" },
		{ Trivet3D::Parser_UnitImage, "Directive <texture_unit::image> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitColour, "Directive <texture_unit::colour> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitMapType, "Directive <texture_unit::map_type> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitAlphaFunc, "Directive <texture_unit::alpha_func> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitBlendMode, "Directive <texture_unit::blend_mode> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitRGBCombination, "Directive <texture_unit::rgb_combine> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitAlphaCombination, "Directive <texture_unit::alpha_combine> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitRgbBlend, "Directive <texture_unit::rgb_blend> : Texture Unit not initialised" },
		{ Trivet3D::Parser_UnitAlphaBlend, "Directive <texture_unit::alpha_blend> : Texture Unit not initialised" },
	};
	// The helper is a free function and Reports belongs to this fixture, so a lambda that captures
	// this gives it access.
	TrivetTest::ExpectOrphanDirectivesReport( l_cases, 11, "1 1 1 1", m_pManager.get(), m_log, [this]() { return Reports(); } );

	// The material directive was among those called, and it must not have left a material behind.
	EXPECT_EQ( Materials().GetElementCount(), 0u );
}

TEST_F( MaterialDirectives, AMaterialIsNeitherRegisteredNorQueuedBeforeItsBlockEnds )
{
	// The state is global and outlives a test run, so old findings are wiped before the parse.
	g_probe = ProbeState();
	// Set after the reset, which clears the pointer, and before the parse, which uses it.
	g_probe.m_pManager = &Materials();
	// Built directly because only ProbeParser knows the word "probe".
	ProbeParser l_parser( m_pManager.get() );
	// diffuse stands before probe, so the pass already exists and holds a value when the probe
	// looks at the manager.
	ASSERT_TRUE( l_parser.ParseFile( String( m_folder.Write( "probe.tmtl", PassScript( "\t\tdiffuse 1 0 0 1\n\t\tprobe\n" ) ) ), Trivet3D::SceneNodePtr() ) );

	EXPECT_FALSE( g_probe.m_bRegistered );
	EXPECT_FALSE( g_probe.m_bQueued );
	// The same two questions after the parse now give the opposite answers, so both changes
	// happened between the probe line and the end of the script.
	EXPECT_TRUE( Materials().HasElement( "M" ) );
	EXPECT_TRUE( Materials().IsQueued( "M" ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );
}

// The text stops inside three open blocks. What was read up to there has to be kept, and the
// material has to be finished as if its block had ended.
TEST_F( MaterialDirectives, AMaterialLeftOpenAtTheEndIsStillRegisteredAndQueued )
{
	ASSERT_TRUE( Parse( "material M\n{\n\tpass\n\t{\n\t\ttexture_unit\n\t\t{\n\t\t\tmap_type 1\n", "open.tmtl" ) );
	std::vector< std::string > l_arrayReports = Reports();
	ASSERT_EQ( l_arrayReports.size(), 1u );
	// Searches from the slash onwards, so the line number in front of it is not fixed by this
	// test.
	EXPECT_NE( l_arrayReports[0].find( " / Parsing Error : ParseScript -> unexpected end of file" ), std::string::npos ) << l_arrayReports[0];
	ASSERT_TRUE( FirstUnit() );
	// The last line before the break was still applied to the unit.
	EXPECT_EQ( FirstUnit()->GetTextureMapMode(), TextureUnit::eMapReflexion );
	EXPECT_TRUE( Materials().IsQueued( "M" ) );
}

// Covers a name repeated within one script and a name that existed before it. In both cases the
// new passes join the existing material.
TEST_F( MaterialDirectives, AReusedNameAppendsItsPassesAndIsQueuedOnce )
{
	// Created with one pass, which is why a single pass block in the script brings it to two.
	MaterialPtr l_pExisting = Materials().CreateMaterial( "Old", 1 );
	// Empties the queue, so the count checked later comes from the script alone.
	Materials().Update();
	ASSERT_EQ( Materials().GetQueuedCount(), 0u );
	// Drops the calls recorded so far, or the initialisations of the Update above would be counted
	// at the end.
	m_recording.Log().Clear();
	// Each pass has its own shininess from 1 to 4, which identifies it after the merge: M gets 1
	// and 2, then 3 from its second block, and Old gets 4.
	std::string const l_strScript =
		"material M\n{\n\tpass\n\t{\n\t\tshininess 1\n\t}\n\tpass\n\t{\n\t\tshininess 2\n\t}\n}\n"
		"material M\n{\n\tpass\n\t{\n\t\tshininess 3\n\t}\n}\n"
		"material Old\n{\n\tpass\n\t{\n\t\tshininess 4\n\t}\n}\n";
	ASSERT_TRUE( Parse( l_strScript, "reuse.tmtl" ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	MaterialPtr l_pMaterial = Find( "M" );
	ASSERT_TRUE( l_pMaterial );
	ASSERT_EQ( l_pMaterial->GetNbPasses(), 3u );

	for ( unsigned int i = 0; i < 3; ++i )
	{
		EXPECT_EQ( l_pMaterial->GetPass( i )->GetShininess(), float( i + 1 ) );
		// The pass from the second block must point to the registered material and not to an
		// object that lived only during the parse.
		EXPECT_EQ( l_pMaterial->GetPass( i )->GetParent(), l_pMaterial.get() );
	}

	// Pointer equality: the script extended the object made above and did not replace it.
	EXPECT_EQ( Find( "Old" ), l_pExisting );
	ASSERT_EQ( l_pExisting->GetNbPasses(), 2u );
	EXPECT_EQ( l_pExisting->GetPass( 1 )->GetShininess(), 4.0f );
	EXPECT_EQ( l_pExisting->GetPass( 1 )->GetParent(), l_pExisting.get() );
	EXPECT_EQ( Messages( "Material M created" ).size(), 1u );
	// The second block of M logs this once. It does not count as a report, since Reports was empty
	// after the parse.
	EXPECT_EQ( Messages( "Can't create Material M, already exists" ).size(), 1u );

	// Two names queued, each once; the render thread initialises every pass once.
	EXPECT_EQ( Materials().GetQueuedCount(), 2u );
	std::thread::id l_renderThread;
	// Update runs on another thread, so that the recorded thread ids tell its calls from those of
	// the parsing thread. The second Update finds an empty queue and must add no calls.
	std::thread l_thread( [&]()
	{
		l_renderThread = std::this_thread::get_id();
		Materials().Update();
		Materials().Update();
	} );
	// Joined before the log and l_renderThread are read, because the thread writes both.
	l_thread.join();
	std::size_t l_uiInitialised = 0;

	for ( TrivetTest::RecordedCall const & l_call : m_recording.Log().Entries() )
	{
		if ( l_call.m_strCall == "PassRenderer::Initialise" )
		{
			// Checked per call, so a single initialisation on the parsing thread is caught even if
			// the total is right.
			EXPECT_EQ( l_call.m_threadId, l_renderThread );
			++l_uiInitialised;
		}
	}

	// Three passes of M and two of Old. The first pass of Old counts again, because the queue
	// holds whole materials.
	EXPECT_EQ( l_uiInitialised, 5u );
	EXPECT_EQ( Materials().GetQueuedCount(), 0u );
}

// A program block gives the pass its program without touching the renderer on the parser's thread: the
// pass is rebound once, by the render thread's initialisation of the queued material.
TEST_F( MaterialDirectives, AProgramIsBoundOnTheRenderThreadOnly )
{
	m_recording.Log().SetShaderPrograms( true );
	// Clears the recording, so the zero expected after the parse covers the parse alone.
	m_recording.Log().Clear();
	std::string l_strScript;

	for ( std::string const l_strKeyword : { "gl_shader_program", "hl_shader_program", "cg_shader_program" } )
	{
		// Each material bears the name of its keyword, which lets the loop below find it. An empty
		// vertex_program block is enough for the pass to have a shader.
		l_strScript += "material " + l_strKeyword + "\n{\n\tpass\n\t{\n\t\t" + l_strKeyword + "\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t}\n\t\t}\n\t}\n}\n";
	}

	ASSERT_TRUE( Parse( l_strScript, "programs.tmtl" ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );
	// The programs are attached by now, yet no pass may have been initialised on this thread.
	EXPECT_EQ( m_recording.Log().Count( "PassRenderer::Initialise" ), 0u );

	for ( std::string const l_strName : { "gl_shader_program", "hl_shader_program", "cg_shader_program" } )
	{
		SCOPED_TRACE( l_strName );
		MaterialPtr l_pMaterial = Find( l_strName );
		// The pointer is tested first, so the pass count is not asked of a null material.
		ASSERT_TRUE( l_pMaterial && l_pMaterial->GetNbPasses() == 1u );
		// The pass has its shader before Update runs, so attaching the program and initialising
		// the pass are separate steps.
		EXPECT_TRUE( l_pMaterial->GetPass( 0 )->HasShader() );
		EXPECT_TRUE( Materials().IsQueued( l_strName ) );
	}

	std::thread::id l_renderThread;
	std::thread l_thread( [&]()
	{
		l_renderThread = std::this_thread::get_id();
		Materials().Update();
	} );
	// Needed before the recording is read, as the other thread is still adding to it until then.
	l_thread.join();
	std::size_t l_uiInitialised = 0;

	for ( TrivetTest::RecordedCall const & l_call : m_recording.Log().Entries() )
	{
		if ( l_call.m_strCall == "PassRenderer::Initialise" )
		{
			EXPECT_EQ( l_call.m_threadId, l_renderThread );
			++l_uiInitialised;
		}
	}

	// Three materials with one pass each. A pass initialised both on attachment and from the queue
	// would raise the count.
	EXPECT_EQ( l_uiInitialised, 3u );
}

// Round trip: objects built in code are written, parsed and written again. Settings are chosen
// away from the defaults, so one that gets lost on the way does not come back by chance.
TEST_F( MaterialDirectives, WrittenMaterialsReadBackTheSame )
{
	std::string const l_strPng = TexturesFolder() + "/checker.png";
	std::string const l_strTga = TexturesFolder() + "/stripes.tga";
	// The same image manager serves the parser, which is what allows the identity check on images
	// at the end.
	Trivet::Resources::ImageManager & l_images = *m_pManager->GetImageManager();
	std::vector< MaterialPtr > l_arrayOriginals;

	// Materials of no manager: the parse builds its own.
	for ( char const * l_szName : { "Bronze", "Cloth", "Sky" } )
	{
		// Made without passes, as CreatePass adds them below. The names stay free in the manager,
		// so the parse creates new materials and does not append to these.
		l_arrayOriginals.push_back( std::make_shared< Trivet3D::Material >( nullptr, l_szName, 0 ) );
	}

	PassPtr l_pPass = l_arrayOriginals[0]->CreatePass();
	// The colours are sums of powers of two, such as 0.375 = 1/4 + 1/8, so a short decimal text
	// can give back exactly the same float.
	l_pPass->SetAmbient( Colour( 0.125f, 0.25f, 0.375f, 0.5f ) );
	l_pPass->SetDiffuse( Colour( 0.75f, 0.5f, 0.25f, 1.0f ) );
	l_pPass->SetSpecular( Colour( 1.0f, 1.0f, 0.5f, 0.25f ) );
	l_pPass->SetEmissive( Colour( 0.0625f, 0.0f, 0.0f, 1.0f ) );
	l_pPass->SetShininess( 64.5f );
	l_pPass->SetTexBaseColour( Colour( 0.5f, 0.5f, 0.5f, 0.5f ) );
	l_pPass->SetDoubleFace( true );
	l_pPass->SetSrcBlendFactor( Trivet3D::Pass::eSrcBlendSrcAlphaSaturate );
	l_pPass->SetDstBlendFactor( Trivet3D::Pass::eDstBlendInvSrcColour );
	TextureUnitPtr l_pUnit = l_pPass->AddTextureUnit();
	// The path serves as the name in the registry, the key under which the parser also looks up an
	// image.
	l_pUnit->SetTexture2D( l_images.LoadImage( l_strPng, Trivet::Utils::Path( l_strPng ) ) );
	l_pUnit->SetPrimaryColour( Colour( 0.25f, 0.5f, 0.75f, 1.0f ) );
	l_pUnit->SetTextureMapMode( TextureUnit::eMapReflexion );
	l_pUnit->SetAlphaFunc( TextureUnit::eAlphaLessOrEqual );
	l_pUnit->SetAlphaValue( 0.75f );
	l_pUnit->SetRgbMode( TextureUnit::eRgbModeAdd );
	l_pUnit->SetRgbArgument( TextureUnit::eArgumentConstant, 0 );
	l_pUnit->SetRgbArgument( TextureUnit::eArgumentPrevious, 1 );
	l_pUnit->SetAlpMode( TextureUnit::eAlphaModeModulate );
	l_pUnit->SetAlpArgument( TextureUnit::eArgumentTexture, 0 );
	l_pUnit->SetAlpArgument( TextureUnit::eArgumentDiffuse, 1 );
	l_pUnit = l_pPass->AddTextureUnit();
	l_pUnit->SetTexture2D( l_images.LoadImage( l_strTga, Trivet::Utils::Path( l_strTga ) ) );
	l_pUnit->SetTextureMapMode( TextureUnit::eMapSphere );
	// The parser ignores rgb_combine and alpha_combine unless the mode is combine, so the settings
	// below would not survive the reading under another mode.
	l_pUnit->GetEnvironment()->SetMode( TextureEnvironment::eModeCombine );
	l_pUnit->GetEnvironment()->SetRgbOperand( 0, TextureEnvironment::eRgbOpeSrcAlpha );
	l_pUnit->GetEnvironment()->SetRgbSource( 0, TextureEnvironment::eCombiSrcTexture, 1 );
	// replace uses one argument, so the RGB side needs slot 0 only.
	l_pUnit->GetEnvironment()->SetRgbCombination( TextureEnvironment::eRgbCombiReplace );
	l_pUnit->GetEnvironment()->SetAlphaOperand( 1, TextureEnvironment::eAlphaOpeOneMinusSrcAlpha );
	l_pUnit->GetEnvironment()->SetAlphaSource( 1, TextureEnvironment::eCombiSrcConstant, 0 );
	// add uses two arguments, so slot 0, left at its defaults here, has to come back along with
	// slot 1.
	l_pUnit->GetEnvironment()->SetAlphaCombination( TextureEnvironment::eAlphaCombiAdd );
	// A colour-only unit.
	l_pPass->AddTextureUnit()->SetPrimaryColour( Colour( 0.5f, 0.25f, 0.125f, 1.0f ) );
	m_recording.Log().SetShaderPrograms( true );
	std::shared_ptr< Trivet3D::GlslShaderProgram > l_pProgram = Trivet3D::RenderSystem::CreateGlslShaderProgram( String(), String(), String() );
	// The vertex stage is needed as well, because the frame variable is attached to it below.
	ASSERT_TRUE( l_pProgram && l_pProgram->GetVertexProgram() );
	Trivet3D::FrameVariablePtr l_pVariable = std::make_shared< Trivet3D::PointFrameVariable< float, 3 > >( 1u );
	l_pVariable->SetName( "in_Offset" );
	// Given as text, and the same text is searched for in the written file at the end.
	l_pVariable->SetValue( "1, 2, 3", 0 );
	l_pProgram->AddFrameVariable( l_pVariable, l_pProgram->GetVertexProgram() );
	l_pPass->SetShader( l_pProgram );
	// From here on l_pPass is the second pass of Bronze, so everything meant for the first, its
	// program included, has to be set above.
	l_pPass = l_arrayOriginals[0]->CreatePass();
	l_pPass->SetShininess( 0.5f );
	// Only the source factor is set. The directive needs two words, so the destination must come
	// back as its default.
	l_pPass->SetSrcBlendFactor( Trivet3D::Pass::eSrcBlendOne );
	l_pPass = l_arrayOriginals[1]->CreatePass();
	l_pPass->SetAlpha( 0.5f );
	l_pUnit = l_pPass->AddTextureUnit();
	l_pUnit->SetTexture2D( l_images.LoadImage( l_strTga, Trivet::Utils::Path( l_strTga ) ) );
	l_pUnit->SetAlphaFunc( TextureUnit::eAlphaNotEqual );
	// Sky has no pass.

	auto l_write = [this]( std::vector< MaterialPtr > const & p_arrayMaterials, std::string const & p_strName )
	{
		std::string l_strPath = m_folder.File( p_strName );
		{
			// The inner block ends the life of the file object before ReadAll opens the same path.
			Trivet::Utils::File l_file( Trivet::Utils::Path( l_strPath ), Trivet::Utils::File::eWrite, Trivet::Utils::File::ePlain );

			for ( MaterialPtr const & l_pMaterial : p_arrayMaterials )
			{
				// EXPECT and not ASSERT, because a fatal assertion returns without a value and
				// cannot be used in a lambda that returns one.
				EXPECT_TRUE( l_pMaterial->Write( l_file ) );
			}
		}
		return TrivetTest::TempFolder::ReadAll( l_strPath );
	};
	std::string const l_strFirst = l_write( l_arrayOriginals, "first.tmtl" );
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	ASSERT_TRUE( l_parser.ParseFile( String( m_folder.File( "first.tmtl" ) ), Trivet3D::SceneNodePtr() ) );
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	std::vector< MaterialPtr > l_arrayParsed;

	for ( MaterialPtr const & l_pOriginal : l_arrayOriginals )
	{
		// Kept in the order of the originals, so that equal indexes form the pairs compared below
		// and the second file lists the materials in the same order.
		l_arrayParsed.push_back( Find( l_pOriginal->GetName() ) );
		ASSERT_TRUE( l_arrayParsed.back() ) << l_pOriginal->GetName();
	}

	// Equal texts show that the reading lost nothing that was written. A setting the writer leaves
	// out would be absent from both, which is why the objects are compared as well.
	EXPECT_EQ( l_write( l_arrayParsed, "second.tmtl" ), l_strFirst );

	for ( std::size_t i = 0; i < l_arrayOriginals.size(); ++i )
	{
		SCOPED_TRACE( l_arrayOriginals[i]->GetName() );
		// Units, environments and programs included.
		TrivetTest::Compare::ExpectSameMaterial( *l_arrayOriginals[i], *l_arrayParsed[i] );

		for ( unsigned int j = 0; j < l_arrayOriginals[i]->GetNbPasses(); ++j )
		{
			// Bounded by both unit counts: a mismatch reported by the comparison above does not
			// stop the test, and the loop must not ask for a unit that one side lacks.
			for ( unsigned int k = 0; k < l_arrayOriginals[i]->GetPass( j )->GetNbTexUnits() && k < l_arrayParsed[i]->GetPass( j )->GetNbTexUnits(); ++k )
			{
				// The same registry: the very same image.
				EXPECT_EQ( l_arrayParsed[i]->GetPass( j )->GetTextureUnit( k )->GetImage(), l_arrayOriginals[i]->GetPass( j )->GetTextureUnit( k )->GetImage() );
			}
		}
	}

	// The program came back with its stage and its variable.
	ASSERT_TRUE( l_arrayParsed[0]->GetPass( 0 )->HasShader() );
	// Variables are looked up by name, so a count of 1 means this one was restored in the vertex
	// stage.
	EXPECT_EQ( l_arrayParsed[0]->GetPass( 0 )->GetShader< Trivet3D::GlslShaderProgram >()->GetVertexProgram()->GetFrameVariables().count( "in_Offset" ), 1u );
	// Fixes the written form, with five tabs for the depth of the line and the value spelt as it
	// was passed to SetValue.
	EXPECT_NE( l_strFirst.find( "\t\t\t\t\tvalue 1, 2, 3\n" ), std::string::npos ) << l_strFirst;
}

