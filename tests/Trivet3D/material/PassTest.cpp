/*
 * Checks a single pass: its colours and flags, its numbered texture units, its shader program and
 * the order in which all of them reach the back end. The fixture's recording root logs each
 * renderer and program call by name, so drawing tests compare complete call lists. Text and binary
 * forms are compared with expected strings and bytes built by hand, then read back or cut short.
 * Later tests cover what copies share, how a shader change is passed to the render thread through
 * the material's queue, and units being edited while another thread draws.
 */
#include "MaterialTestHelpers.h"

#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace TrivetTest;

namespace
{
	// The fixture is also named Pass, so the engine's class goes by this name in the tests.
	typedef Trivet3D::Pass Pass_t;
	using Trivet::Math::Colour;

	// Holds no manager: most tests use a pass without a material, and the one that needs a queue
	// makes its own manager.
	class Pass : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			m_pRecording = std::make_unique< RecordingRoot >();
			// Shader program support is switched on here, before a test asks for a program through
			// NewProgram.
			Log().SetShaderPrograms( true );
			m_strImage = m_folder.Write( "tile.bmp", BmpBytes( 2, 2 ) );
		}

		void TearDown()override
		{
			m_pRecording.reset();
		}

		RecordingLog & Log() { return m_pRecording->Log(); }

		//! A recording program without sources: building it is linking it.
		std::shared_ptr< Trivet3D::GlslShaderProgram > NewProgram()
		{
			std::shared_ptr< Trivet3D::GlslShaderProgram > l_pReturn = Trivet3D::RenderSystem::CreateGlslShaderProgram( "", "", "" );
			EXPECT_TRUE( l_pReturn );
			return l_pReturn;
		}

		std::string Text( Pass_t const & p_pass )
		{
			bool l_bResult = false;
			std::string l_strReturn = TextOf( m_folder, p_pass, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		// Hides the byte builder class of the same name inside the tests, which therefore write
		// TrivetTest::Bytes for the builder.
		std::string Bytes( Pass_t const & p_pass )
		{
			bool l_bResult = false;
			std::string l_strReturn = BytesOf( m_folder, p_pass, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		bool Load( Pass_t & p_pass, std::string const & p_strBytes )
		{
			return LoadFrom( m_folder, p_strBytes, [&p_pass]( Trivet::Utils::File & p_file ) { return p_pass.Load( p_file ); } );
		}

		// The path is both the name in the image registry and the file to read.
		std::shared_ptr< Trivet::Resources::Image > Image()
		{
			return m_images.LoadImage( m_strImage, Trivet::Utils::Path( m_strImage ) );
		}

		std::unique_ptr< RecordingRoot > m_pRecording;
		TempFolder m_folder;
		Trivet::Resources::ImageManager m_images;
		std::string m_strImage;
	};

	// The text of a default pass up to, but not including, its units and closing brace, so a test
	// can append its own units. It has no alpha line, because an alpha of one is not written.
	std::string const cuDefaultHead =
		"\tpass\n\t{\n"
		"\t\tambient 0.000000 0.000000 0.000000 1.000000\n"
		"\t\tdiffuse 1.000000 1.000000 1.000000 1.000000\n"
		"\t\temissive 0.000000 0.000000 0.000000 1.000000\n"
		"\t\tspecular 1.000000 1.000000 1.000000 1.000000\n"
		"\t\tshininess 50.000000\n"
		"\t\ttex_base 0.000000 0.000000 0.000000 0.000000\n"
		"\t\tdouble_face false\n"
		"\t\tblend_func none none\n";
}

TEST_F( Pass, ANewPassWritesTheDefaults )
{
	Pass_t l_pass;
	EXPECT_EQ( Text( l_pass ), cuDefaultHead + "\t}\n" );
	EXPECT_EQ( l_pass.GetAlpha(), 1.0f );
	EXPECT_EQ( l_pass.GetParent(), nullptr );
	EXPECT_FALSE( l_pass.HasShader() );
	ASSERT_TRUE( l_pass.GetRenderer() );
	// A pass has its renderer from construction, already pointing back at the pass, with no
	// Initialise needed.
	EXPECT_EQ( l_pass.GetRenderer()->GetTarget(), &l_pass );

	l_pass.SetSrcBlendFactor( Pass_t::eSrcBlendSrcAlphaSaturate );
	l_pass.SetDstBlendFactor( Pass_t::eDstBlendInvSrcColour );
	l_pass.SetDoubleFace( true );
	l_pass.SetShininess( 12.5f );
	l_pass.SetEmissive( 0.1f, 0.2f, 0.3f, 0.4f );
	std::string l_strText = Text( l_pass );
	// The searched text runs on into the start of the next line, which also fixes that specular
	// comes directly after emissive.
	EXPECT_NE( l_strText.find( "\t\temissive 0.100000 0.200000 0.300000 0.400000\n\t\tspecular" ), std::string::npos );
	EXPECT_NE( l_strText.find( "\t\tshininess 12.500000\n" ), std::string::npos );
	EXPECT_NE( l_strText.find( "\t\tdouble_face true\n" ), std::string::npos );
	EXPECT_NE( l_strText.find( "\t\tblend_func src_alpha_saturate one_minus_src_colour\n" ), std::string::npos );

	// Factors without keywords are written as "none", which the script reads back.
	l_pass.SetSrcBlendFactor( Pass_t::eSRC_BLEND_FACTOR( 10 ) );
	// Both values are cast from numbers outside the keyword range, one above and one below, so the
	// writer has to check both ends before looking up a keyword.
	l_pass.SetDstBlendFactor( Pass_t::eDST_BLEND_FACTOR( -1 ) );
	EXPECT_NE( Text( l_pass ).find( "\t\tblend_func none none\n" ), std::string::npos );
}

TEST_F( Pass, EveryUnitIsWrittenWithOneEmptyLineBetween )
{
	Pass_t l_pass;
	l_pass.AddTextureUnit()->SetTexture2D( Image() );
	// A unit without an image (a colour-only stage) is written too.
	l_pass.AddTextureUnit()->SetPrimaryColour( 0.5f, 0.25f, 0.125f, 1.0f );
	l_pass.AddTextureUnit()->SetTexture2D( Image() );
	// The colour is all zeros because a unit takes over the pass's tex_base colour, which is zero
	// by default.
	std::string const l_strUnit = "\t\ttexture_unit\n\t\t{\n\t\t\tcolour 0.000000 0.000000 0.000000 0.000000\n\t\t\tmap_type 0\n\t\t\timage " + m_strImage + "\n\t\t\talpha_func always 0\n\t\t\tblend_mode replace\n\t\t}\n";
	// A unit without an image leaves out the image line altogether; the other lines stay the same.
	std::string const l_strColourUnit = "\t\ttexture_unit\n\t\t{\n\t\t\tcolour 0.500000 0.250000 0.125000 1.000000\n\t\t\tmap_type 0\n\t\t\talpha_func always 0\n\t\t\tblend_mode replace\n\t\t}\n";
	EXPECT_EQ( Text( l_pass ), cuDefaultHead + l_strUnit + "\n" + l_strColourUnit + "\n" + l_strUnit + "\t}\n" );
}

TEST_F( Pass, AnAlphaOtherThanOneIsWrittenBeforeTheColours )
{
	Pass_t l_pass;
	// Also writes 0.5 into the alpha of each of the four lighting colours, which is why the
	// ambient line below ends in 0.500000.
	l_pass.SetAlpha( 0.5f );
	// The colours keep alphas of their own after the pass's.
	l_pass.SetSpecular( Colour( 1.0f, 1.0f, 1.0f, 0.25f ) );
	std::string const l_strText = Text( l_pass );
	// The alpha line has to come before the colours: applied on reading as SetAlpha does, it would
	// overwrite any colour alpha already read, such as the 0.25 of specular.
	EXPECT_EQ( l_strText.find( "\tpass\n\t{\n\t\talpha 0.500000\n\t\tambient 0.000000 0.000000 0.000000 0.500000\n" ), 0u ) << l_strText;
	EXPECT_NE( l_strText.find( "\t\tspecular 1.000000 1.000000 1.000000 0.250000\n" ), std::string::npos ) << l_strText;
	l_pass.SetAlpha( 1.0f );
	// The space after "alpha" keeps keywords like alpha_func from matching.
	EXPECT_EQ( Text( l_pass ).find( "alpha " ), std::string::npos );
}

TEST_F( Pass, ColourSetters )
{
	Pass_t l_pass;
	l_pass.SetTexBaseColour( 0.2f, 0.2f, 0.2f, 0.2f );
	l_pass.SetAlpha( 0.5f );
	EXPECT_EQ( l_pass.GetAlpha(), 0.5f );
	EXPECT_EQ( l_pass.GetDiffuse()[3], 0.5f );
	EXPECT_EQ( l_pass.GetAmbient()[3], 0.5f );
	EXPECT_EQ( l_pass.GetSpecular()[3], 0.5f );
	EXPECT_EQ( l_pass.GetEmissive()[3], 0.5f );
	// SetAlpha reaches diffuse, ambient, specular and emissive but not the tex_base colour, which
	// keeps its 0.2.
	EXPECT_EQ( l_pass.GetTexBaseColour()[3], 0.2f );
	EXPECT_EQ( l_pass.GetDiffuse()[0], 1.0f );

	float const l_rgba[4] = { 0.1f, 0.2f, 0.3f, 0.9f };
	l_pass.SetDiffuse( l_rgba );
	// The array form takes just red, green and blue: the alpha stays at the 0.5 set before, and
	// the 0.9 in the array is ignored. The Colour and four-float forms below do replace the alpha.
	EXPECT_EQ( l_pass.GetDiffuse(), Colour( 0.1f, 0.2f, 0.3f, 0.5f ) );
	l_pass.SetSpecular( Colour( 0.4f, 0.3f, 0.2f, 0.1f ) );
	EXPECT_EQ( l_pass.GetSpecular(), Colour( 0.4f, 0.3f, 0.2f, 0.1f ) );
	l_pass.SetAmbient( 1.0f, 0.0f, 1.0f, 0.0f );
	EXPECT_EQ( l_pass.GetAmbient(), Colour( 1.0f, 0.0f, 1.0f, 0.0f ) );
}

TEST_F( Pass, UnitsAreNumberedByPositionAndTakeTheTexBaseColour )
{
	LogCapture l_log;
	Pass_t l_pass;
	l_pass.SetTexBaseColour( Colour( 0.1f, 0.2f, 0.3f, 0.4f ) );
	std::vector< Trivet3D::TextureUnitPtr > l_units = { l_pass.AddTextureUnit(), l_pass.AddTextureUnit(), l_pass.AddTextureUnit() };
	EXPECT_EQ( l_units[2]->GetIndex(), 2u );
	EXPECT_EQ( l_units[1]->GetPrimaryColour(), Colour( 0.1f, 0.2f, 0.3f, 0.4f ) );

	EXPECT_TRUE( l_pass.DestroyTextureUnit( 0 ) );
	EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "Destroying TextureUnit 0" } );
	ASSERT_EQ( l_pass.GetNbTexUnits(), 2u );
	EXPECT_EQ( l_pass.GetTextureUnit( 0 ), l_units[1] );
	// Removing unit 0 moves the others down, so their indices go from 1 and 2 to 0 and 1. The
	// index is the position in the pass, not a lasting identity.
	EXPECT_EQ( l_units[1]->GetIndex(), 0u );
	EXPECT_EQ( l_units[2]->GetIndex(), 1u );

	l_log.Clear();
	// An index equal to the count is already out of range: the result is false, and the
	// "Destroying" message is not logged.
	EXPECT_FALSE( l_pass.DestroyTextureUnit( 2 ) );
	EXPECT_TRUE( l_log.Messages().empty() );
	EXPECT_FALSE( l_pass.GetTextureUnit( 2 ) );
	EXPECT_EQ( l_pass.GetTexturePath( 7 ), "" );

	l_pass.SetTexBaseColour( 1.0f, 0.0f, 0.0f, 1.0f );
	// Changing the tex_base colour overwrites the primary colour of the existing units, and units
	// added later start with it too.
	EXPECT_EQ( l_units[1]->GetPrimaryColour(), Colour( 1.0f, 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_units[2]->GetPrimaryColour(), Colour( 1.0f, 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_pass.AddTextureUnit()->GetPrimaryColour(), Colour( 1.0f, 0.0f, 0.0f, 1.0f ) );
}

TEST_F( Pass, RenderOrderThroughTheBackEnd )
{
	Pass_t l_pass;
	std::shared_ptr< Trivet3D::GlslShaderProgram > l_pProgram = NewProgram();
	l_pass.SetShader( l_pProgram );

	for ( int i = 0; i < 3; ++i )
	{
		l_pass.AddTextureUnit()->SetTexture2D( Image() );
	}

	Log().Clear();
	l_pass.Initialise();
	// Units are initialised before the pass itself. The program is not built here, but on the
	// first Render.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{
		"TextureRenderer::Initialise 0", "TextureRenderer::Initialise 1", "TextureRenderer::Initialise 2", "PassRenderer::Initialise" } ) );
	Log().Clear();

	// Program, pass, then the units first to last; the end runs the other way round.
	l_pass.Render( Trivet3D::eLines );
	l_pass.EndRender();
	// Since the program was not linked yet, its Cleanup and Link come between Initialise and
	// Begin. The 1 after PassRenderer::Render is eLines.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{
		"ShaderProgram::Initialise",
		"ShaderProgram::Cleanup", "ShaderObject::DestroyProgram vertex", "ShaderObject::DestroyProgram fragment",
		"ShaderProgram::Link", "ShaderProgram::Begin",
		"PassRenderer::Render 1",
		"TextureRenderer::Render 0", "TextureRenderer::Render 1", "TextureRenderer::Render 2",
		"TextureRenderer::EndRender 2", "TextureRenderer::EndRender 1", "TextureRenderer::EndRender 0",
		"PassRenderer::EndRender",
		"ShaderProgram::End" } ) );

	// Built once: later frames only begin and end it.
	Log().Clear();
	l_pass.Render2D();
	l_pass.EndRender();
	// Render2D records no TextureRenderer::Render, yet EndRender still ends all three units, last
	// to first.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{
		"ShaderProgram::Initialise", "ShaderProgram::Begin",
		"PassRenderer::Render2D",
		"TextureRenderer::EndRender 2", "TextureRenderer::EndRender 1", "TextureRenderer::EndRender 0",
		"PassRenderer::EndRender",
		"ShaderProgram::End" } ) );

	// After a unit is destroyed the others are numbered by their new places.
	ASSERT_TRUE( l_pass.DestroyTextureUnit( 0 ) );
	Log().Clear();
	l_pass.Render( Trivet3D::eTriangles );
	l_pass.EndRender();
	// Two units are left and they appear as 0 and 1, not under their former numbers 1 and 2.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{
		"ShaderProgram::Initialise", "ShaderProgram::Begin",
		"PassRenderer::Render 0",
		"TextureRenderer::Render 0", "TextureRenderer::Render 1",
		"TextureRenderer::EndRender 1", "TextureRenderer::EndRender 0",
		"PassRenderer::EndRender",
		"ShaderProgram::End" } ) );

	// A unit taken away between Render and EndRender is ended all the same (the end mirrors what was
	// drawn), and released by the drawing thread once it has ended.
	Log().Clear();
	l_pass.Render( Trivet3D::eTriangles );
	// The unit is out of the list at once, but the drawn frame still holds it. That is why its two
	// renderers are destroyed at the very end of EndRender, after ShaderProgram::End.
	ASSERT_TRUE( l_pass.DestroyTextureUnit( 1 ) );
	l_pass.EndRender();
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{
		"ShaderProgram::Initialise", "ShaderProgram::Begin",
		"PassRenderer::Render 0",
		"TextureRenderer::Render 0", "TextureRenderer::Render 1",
		"TextureRenderer::EndRender 1", "TextureRenderer::EndRender 0",
		"PassRenderer::EndRender",
		"ShaderProgram::End",
		"TextureEnvironmentRenderer::~TextureEnvironmentRenderer", "TextureRenderer::~TextureRenderer" } ) );
	EXPECT_EQ( l_pass.GetNbTexUnits(), 1u );
}

TEST_F( Pass, AProgramThatFailedToLinkIsNeitherBegunNorEnded )
{
	LogCapture l_log;
	// Set before the program is first used, because linking happens during the first Render.
	Log().SetLinkResult( false );
	Pass_t l_pass;
	std::shared_ptr< Trivet3D::GlslShaderProgram > l_pProgram = NewProgram();
	l_pass.SetShader( l_pProgram );
	Log().Clear();

	for ( int i = 0; i < 3; ++i )
	{
		l_pass.Render( Trivet3D::eTriangles );
		l_pass.EndRender();
	}

	// Three frames but a single Link: a failed link is remembered and not tried again on each
	// frame, so the error is logged once too.
	EXPECT_EQ( Log().Count( "ShaderProgram::Link" ), 1u );
	EXPECT_EQ( Log().Count( "ShaderProgram::Begin" ), 0u );
	EXPECT_EQ( Log().Count( "ShaderProgram::End" ), 0u );
	// The pass is still drawn in each frame, just without a program around it.
	EXPECT_EQ( Log().Count( "PassRenderer::Render 0" ), 3u );
	EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "***ERROR*** ShaderProgram :: LoadfromMemory - **LINKER ERROR" } );
}

TEST_F( Pass, AReleasedProgramLeavesThePass )
{
	Pass_t l_pass;
	std::shared_ptr< Trivet3D::GlslShaderProgram > l_pProgram = NewProgram();
	l_pass.SetShader( l_pProgram );
	EXPECT_TRUE( l_pass.HasShader() );
	EXPECT_EQ( l_pass.GetShader< Trivet3D::GlslShaderProgram >().get(), l_pProgram.get() );
	// Gives up the last reference to the program. The pass does not keep it alive, so it must
	// notice that the program is gone.
	ReleaseProgram( l_pProgram );
	EXPECT_FALSE( l_pass.HasShader() );
	EXPECT_FALSE( l_pass.GetShader< Trivet3D::GlslShaderProgram >() );
	Log().Clear();
	l_pass.Render( Trivet3D::eTriangles );
	l_pass.EndRender();
	// A pass whose program has gone draws like one that never had any: no program call is
	// recorded.
	EXPECT_EQ( Log().Calls(), ( std::vector< std::string >{ "PassRenderer::Render 0", "PassRenderer::EndRender" } ) );
}

TEST_F( Pass, SetShaderRebindsOnTheRenderThread )
{
	// Declared before the material pointer, so the manager is destroyed after it. The pass finds
	// the queue through its parent material and that material's manager.
	Trivet3D::MaterialManager l_manager( nullptr );
	Trivet3D::MaterialPtr l_pMaterial = l_manager.CreateMaterial( "shaded", 1 );
	// Empties the queue that CreateMaterial filled, so the name being queued further down is the
	// work of SetShader.
	l_manager.Update();
	Log().Clear();

	Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
	std::shared_ptr< Trivet3D::GlslShaderProgram > l_pProgram = NewProgram();
	l_pPass->SetShader( l_pProgram );
	// SetShader must not touch the renderer on the calling thread. It only queues the material,
	// and the rebinding happens in the next Update.
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 0u );
	EXPECT_TRUE( l_manager.IsQueued( "shaded" ) );
	l_manager.Update();
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 1u );

	// A pass of no material (or of one not managed yet) has no queue: its renderer is not touched on the
	// calling thread, and is rebound by the pass's next initialisation.
	Pass_t l_alone;
	Log().Clear();
	l_alone.SetShader( l_pProgram );
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 0u );
	l_alone.Initialise();
	EXPECT_EQ( Log().Count( "PassRenderer::Initialise" ), 1u );
}

TEST_F( Pass, BinaryFormRoundTrip )
{
	Pass_t l_pass;
	l_pass.SetAmbient( 0.1f, 0.2f, 0.3f, 0.4f );
	l_pass.SetDiffuse( 0.5f, 0.6f, 0.7f, 0.8f );
	l_pass.SetSpecular( 0.9f, 1.0f, 0.0f, 0.125f );
	l_pass.SetEmissive( 0.25f, 0.375f, 0.5f, 0.625f );
	l_pass.SetShininess( 20.0f );
	l_pass.SetTexBaseColour( 0.0f, 1.0f, 0.0f, 1.0f );
	l_pass.SetDoubleFace( true );
	// The binary form has no field for the blend factors, so this value is expected to be lost.
	l_pass.SetSrcBlendFactor( Pass_t::eSrcBlendOne );
	l_pass.AddTextureUnit();
	l_pass.AddTextureUnit();

	// Four colours, the shininess, the tex_base colour, then one byte for double face, the unit
	// count, and one textured flag per unit, 0 for a unit without an image. A colour is 16 bytes,
	// so the whole is 5 * 16 + 4 + 1 + 4 + 2 = 91 bytes.
	std::string const l_strExpected = TrivetTest::Bytes()
		.Colour( 0.1f, 0.2f, 0.3f, 0.4f )
		.Colour( 0.5f, 0.6f, 0.7f, 0.8f )
		.Colour( 0.9f, 1.0f, 0.0f, 0.125f )
		.Colour( 0.25f, 0.375f, 0.5f, 0.625f )
		.F32( 20.0f )
		.Colour( 0.0f, 1.0f, 0.0f, 1.0f )
		.U8( 1 ).U32( 2 ).U8( 0 ).U8( 0 ).Get();
	std::string const l_strSaved = Bytes( l_pass );
	EXPECT_EQ( l_strSaved, l_strExpected );

	Pass_t l_loaded;
	ASSERT_TRUE( Load( l_loaded, l_strSaved ) );
	EXPECT_EQ( l_loaded.GetAmbient(), l_pass.GetAmbient() );
	EXPECT_EQ( l_loaded.GetDiffuse(), l_pass.GetDiffuse() );
	EXPECT_EQ( l_loaded.GetSpecular(), l_pass.GetSpecular() );
	EXPECT_EQ( l_loaded.GetEmissive(), l_pass.GetEmissive() );
	EXPECT_EQ( l_loaded.GetShininess(), 20.0f );
	EXPECT_EQ( l_loaded.GetTexBaseColour(), l_pass.GetTexBaseColour() );
	EXPECT_TRUE( l_loaded.IsDoubleFace() );
	EXPECT_EQ( l_loaded.GetNbTexUnits(), 2u );
	// Not the eSrcBlendOne of the source: loading leaves the factor at its default.
	EXPECT_EQ( l_loaded.GetSrcBlendFactor(), Pass_t::eSrcBlendNone );
	// Saving the loaded pass gives the same bytes again, which also covers any written field
	// without a check of its own above.
	EXPECT_EQ( Bytes( l_loaded ), l_strSaved );
}

TEST_F( Pass, BadBinaryDataFailsCleanly )
{
	LogCapture l_log;
	Pass_t l_source;
	l_source.AddTextureUnit();
	std::string const l_strSaved = Bytes( l_source );

	// The form with one unit is 90 bytes long, so the lengths run from 0 to 89. The last of them
	// cuts off just the unit's flag byte, and even then the unit must not stay in the pass.
	for ( std::size_t l_uiLength = 0; l_uiLength < l_strSaved.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "length " + std::to_string( l_uiLength ) );
		Pass_t l_pass;
		EXPECT_FALSE( Load( l_pass, l_strSaved.substr( 0, l_uiLength ) ) );
		EXPECT_EQ( l_pass.GetNbTexUnits(), 0u );
	}

	// The part before the double face flag: 5 colours of 16 bytes and 4 bytes of shininess make
	// 84. Each case adds its own flag, count and units after it.
	std::string const l_strHead = l_strSaved.substr( 0, 84 );
	// One damaged file: its bytes, the start of the first message expected, and how many units the
	// pass holds after the failure.
	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
		std::string m_strMessage;
		unsigned int m_uiUnits;
	};
	// The flags accept 0 or 1 only. In the last case the first unit is sound and stays, so one
	// unit is expected, while the second has the flag 9 and is taken out again.
	std::vector< Case > const l_cases = {
		{ "double face byte 3", l_strHead + TrivetTest::Bytes().U8( 3 ).U32( 0 ).Get(), "***ERROR*** Pass :: Load - Invalid double face flag 3 in ", 0 },
		{ "absurd unit count", l_strHead + TrivetTest::Bytes().U8( 0 ).U32( 0xFFFFFFFFu ).U8( 0 ).Get(), "***ERROR*** Pass :: Load - 4294967295 texture units announced, the file holds fewer in ", 0 },
		{ "second unit corrupt", l_strHead + TrivetTest::Bytes().U8( 0 ).U32( 2 ).U8( 0 ).U8( 9 ).Get(), "***ERROR*** TextureUnit :: Load - Invalid textured flag 9 in ", 1 },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		l_log.Clear();
		Pass_t l_pass;
		EXPECT_FALSE( Load( l_pass, l_case.m_strBytes ) );
		EXPECT_EQ( l_pass.GetNbTexUnits(), l_case.m_uiUnits );
		ASSERT_FALSE( l_log.Messages().empty() );
		// Compared as a prefix, because the message goes on with the name of the file.
		EXPECT_EQ( l_log.Messages()[0].rfind( l_case.m_strMessage, 0 ), 0u );
	}

	// The failed unit is removed again, with its message.
	EXPECT_EQ( l_log.Messages().back(), "Destroying TextureUnit 1" );
}

TEST_F( Pass, CopiesShareUnitsButNotTheRenderer )
{
	Pass_t l_pass;
	l_pass.AddTextureUnit();
	l_pass.SetShininess( 3.0f );
	Pass_t l_copy( l_pass );
	// A renderer points at one pass, so the copy needs its own. The units are shared pointers and
	// are shared, so a change to a unit shows in both passes.
	EXPECT_NE( l_copy.GetRenderer(), l_pass.GetRenderer() );
	EXPECT_EQ( l_copy.GetRenderer()->GetTarget(), &l_copy );
	EXPECT_EQ( l_copy.GetTextureUnit( 0 ), l_pass.GetTextureUnit( 0 ) );
	EXPECT_EQ( l_copy.GetShininess(), 3.0f );

	Pass_t l_assigned;
	Trivet3D::PassRenderer * l_pRenderer = l_assigned.GetRenderer().get();
	l_assigned = l_pass;
	// Assignment keeps the renderer the target already had and takes over just the contents.
	EXPECT_EQ( l_assigned.GetRenderer().get(), l_pRenderer );
	EXPECT_EQ( l_assigned.GetNbTexUnits(), 1u );
}

// Units are added and removed on the host's thread (a text overlay given a shared material) while the
// render thread draws the pass; every unit keeps the index of its position.
TEST_F( Pass, UnitsChangeWhileTheRenderThreadDraws )
{
	Pass_t l_pass;
	// This unit stays to the end, so the count never drops to zero and the final checks know what
	// to find.
	l_pass.AddTextureUnit();
	std::atomic< bool > l_bStop{ false };
	std::atomic< unsigned int > l_uiFrames{ 0 };
	std::thread l_render( [&]()
	{
		while ( !l_bStop )
		{
			l_pass.Initialise();
			l_pass.Render( Trivet3D::eTriangles );
			l_pass.EndRender();
			l_pass.Render2D();
			l_pass.EndRender();

			for ( unsigned int i = 0; i < l_pass.GetNbTexUnits(); ++i )
			{
				// The count can shrink between the loop test and this call, so an empty pointer is
				// expected at times. The shared pointer keeps a unit alive while it is drawn, even
				// if the host destroys it.
				if ( Trivet3D::TextureUnitPtr l_pUnit = l_pass.GetTextureUnit( i ) )
				{
					l_pUnit->Render( Trivet3D::eTriangles );
				}
			}

			++l_uiFrames;
		}
	} );

	// The edits start once the render thread draws, and go on until it drew again.
	while ( l_uiFrames == 0 )
	{
		// Gives the processor to the render thread instead of holding it until the first frame is
		// done.
		std::this_thread::yield();
	}

	unsigned int const l_uiFirst = l_uiFrames;

	// At least 40 rounds, and more if no further frame was finished by then, so that the edits
	// really overlap with drawing.
	for ( int l_iRound = 0; l_iRound < 40 || l_uiFrames == l_uiFirst; ++l_iRound )
	{
		for ( int i = 0; i < 16; ++i )
		{
			l_pass.AddTextureUnit();
		}

		// Removes from the middle, which renumbers the units behind it while they may be in use.
		// The round goes from 17 units to 16, then back down to 1.
		EXPECT_TRUE( l_pass.DestroyTextureUnit( 3 ) );

		while ( l_pass.GetNbTexUnits() > 1 )
		{
			EXPECT_TRUE( l_pass.DestroyTextureUnit( l_pass.GetNbTexUnits() - 1 ) );
		}

		// The log collects several entries per frame, so it is emptied each round to stay small.
		Log().Clear();
	}

	l_bStop = true;
	// After the join no other thread uses the pass, so the count and index below are final.
	l_render.join();
	EXPECT_GT( l_uiFrames, 0u );
	ASSERT_EQ( l_pass.GetNbTexUnits(), 1u );
	EXPECT_EQ( l_pass.GetTextureUnit( 0 )->GetIndex(), 0u );
}
