/*
 * Checks a texture unit together with the image it shows, the environment it holds and the
 * renderer it drives. Images enter through an image registry, the recording back-end logs the
 * calls that reach the renderer, and both stored forms pass through a temporary folder. The unit
 * forwards calls in a fixed order: an image must be set, then Initialise called, before Render has
 * an effect. The two test images share a file name but not a size, so a width tells which of them
 * a unit received.
 */
#include "MaterialTestHelpers.h"

#include "Trivet3D/material/TextureUnit.h"

#include "support/LogCapture.h"
#include "support/RecordingBackend.h"

#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace TrivetTest;

namespace
{
	// The fixture is itself called TextureUnit, so the tested class needs another name in this
	// file.
	typedef Trivet3D::TextureUnit Unit;
	typedef Trivet3D::TextureEnvironment Env;

	//! The recording back-end, an image registry and a folder with two small images.
	class TextureUnit : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			// The back-end comes first, so it is in place before a test body creates its units.
			// The folders must then exist before the images are written into them.
			m_pRecording = std::make_unique< RecordingRoot >();
			std::filesystem::create_directory( m_folder.File( "a" ) );
			std::filesystem::create_directory( m_folder.File( "b" ) );
			m_strSmall = m_folder.Write( "a/wood.bmp", BmpBytes( 2, 2 ) );
			m_strTall = m_folder.Write( "b/wood.bmp", BmpBytes( 3, 5 ) );
		}

		void TearDown()override
		{
			// Runs after the test body's own units are gone, but while the registry and the folder
			// still exist. Left to the destructor, the back-end would go last, because it is the
			// first member declared.
			m_pRecording.reset();
		}

		std::shared_ptr< Trivet::Resources::Image > LoadImage( std::string const & p_strPath )
		{
			// The full path also serves as the name, which keeps the two files called wood.bmp
			// apart in the registry. A unit read from bytes looks its image up by file name alone.
			return m_images.LoadImage( p_strPath, Trivet::Utils::Path( p_strPath ) );
		}

		std::string Text( Unit const & p_unit )
		{
			bool l_bResult = false;
			std::string l_strReturn = TextOf( m_folder, p_unit, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		// This name hides the byte builder of the test helpers inside the fixture, which is why
		// the tests write TrivetTest::Bytes for the builder.
		std::string Bytes( Unit const & p_unit )
		{
			bool l_bResult = false;
			std::string l_strReturn = BytesOf( m_folder, p_unit, l_bResult );
			EXPECT_TRUE( l_bResult );
			return l_strReturn;
		}

		// The registry is passed on as given, so a test can hand over null and see how the unit
		// copes without one.
		bool Load( Unit & p_unit, std::string const & p_strBytes, Trivet::Resources::ImageManager * p_pImages )
		{
			return LoadFrom( m_folder, p_strBytes, [&p_unit, p_pImages]( Trivet::Utils::File & p_file ) { return p_unit.Load( p_file, p_pImages ); } );
		}

		std::unique_ptr< RecordingRoot > m_pRecording;
		TempFolder m_folder;
		// Shared by all loads of one test and new for the next, so an image found under a known
		// name was put there by the same test.
		Trivet::Resources::ImageManager m_images;
		std::string m_strSmall;
		std::string m_strTall;
	};
}

TEST_F( TextureUnit, ANewUnitHasNoImage )
{
	Unit l_unit;
	EXPECT_FALSE( l_unit.IsTextured() );
	EXPECT_EQ( l_unit.GetTextureType(), Unit::eTexture2D );
	EXPECT_EQ( l_unit.GetImagePixels(), nullptr );
	EXPECT_EQ( l_unit.GetWidth(), 0u );
	EXPECT_EQ( l_unit.GetHeight(), 0u );
	EXPECT_EQ( l_unit.GetTexturePath(), "" );
	EXPECT_EQ( l_unit.GetRgbArgument( 0 ), Unit::eArgumentNone );
	EXPECT_EQ( l_unit.GetInterpolationMode( 1 ), Unit::eInterpolationLinear );
	// Without an image the unit is written all the same: a colour-only stage reads back as one.
	EXPECT_EQ( Text( l_unit ), "\t\ttexture_unit\n\t\t{\n\t\t\tcolour 1.000000 1.000000 1.000000 1.000000\n\t\t\tmap_type 0\n"
		"\t\t\talpha_func always 0\n\t\t\tblend_mode replace\n\t\t}\n" );
	// Without an image the binary form is the single flag byte 0. The colour and the environment
	// are not stored, unlike in the text form.
	EXPECT_EQ( Bytes( l_unit ), std::string( 1, '\0' ) );
	ASSERT_TRUE( l_unit.GetEnvironment() );
	ASSERT_TRUE( l_unit.GetRenderer() );
	// The renderer points back at its unit, so a unit and its renderer must not be paired with
	// others.
	EXPECT_EQ( l_unit.GetRenderer()->GetTarget(), &l_unit );

	// A null image is accepted and leaves the unit untextured.
	l_unit.SetTexture2D( std::shared_ptr< Trivet::Resources::Image >() );
	EXPECT_FALSE( l_unit.IsTextured() );
}

TEST_F( TextureUnit, AnImageGivesItsSizeAndPixels )
{
	Unit l_unit;
	std::shared_ptr< Trivet::Resources::Image > l_pImage = LoadImage( m_strTall );
	ASSERT_TRUE( l_pImage );
	l_unit.SetTexture2D( l_pImage );
	EXPECT_TRUE( l_unit.IsTextured() );
	// Setting the image does not build the texture; that waits for Initialise.
	EXPECT_FALSE( l_unit.TextureInitialised() );
	EXPECT_EQ( l_unit.GetTextureType(), Unit::eTexture2D );
	EXPECT_EQ( l_unit.GetWidth(), 3u );
	EXPECT_EQ( l_unit.GetHeight(), 5u );
	EXPECT_EQ( l_unit.GetPixelFormat(), Trivet::Resources::eA8R8G8B8 );
	EXPECT_EQ( l_unit.GetTexturePath(), m_strTall );
	ASSERT_NE( l_unit.GetImagePixels(), nullptr );
	// Bottom-up blue, green, red, alpha: pixel (2, 4) is the last one.
	unsigned char const * l_pPixels = l_unit.GetImagePixels();
	// Row 4 of width 3, column 2, four bytes a pixel: ( 12 + 2 ) * 4 = 56. The image takes 3 * 5 *
	// 4 = 60 bytes, so 56 to 59 are the last four.
	std::size_t const l_uiLast = ( 4 * 3 + 2 ) * 4;
	EXPECT_EQ( l_pPixels[l_uiLast + 0], 200 );
	EXPECT_EQ( l_pPixels[l_uiLast + 1], 160 );
	EXPECT_EQ( l_pPixels[l_uiLast + 2], 80 );
	EXPECT_EQ( l_pPixels[l_uiLast + 3], 255 );
}

TEST_F( TextureUnit, TheTextureIsBuiltOncePerImage )
{
	RecordingLog & l_log = m_pRecording->Log();
	Unit l_unit;
	// Without an image neither call may reach the back-end, so callers need not test the unit
	// first.
	l_unit.Initialise();
	l_unit.Render( Trivet3D::eTriangles );
	EXPECT_EQ( l_log.Count( "TextureRenderer::Initialise 0" ), 0u );

	l_unit.SetTexture2D( LoadImage( m_strSmall ) );
	// The image is set but not yet initialised, so Render and EndRender are both held back.
	// Passing on only one of them would leave the back-end's calls unpaired.
	l_unit.Render( Trivet3D::eTriangles );
	l_unit.EndRender();
	EXPECT_EQ( l_log.Count( "TextureRenderer::Render 0" ), 0u );
	EXPECT_EQ( l_log.Count( "TextureRenderer::EndRender 0" ), 0u );

	l_unit.Initialise();
	// The second call must do nothing, which lets callers initialise on every pass without
	// building the texture again.
	l_unit.Initialise();
	EXPECT_EQ( l_log.Count( "TextureRenderer::Initialise 0" ), 1u );
	EXPECT_TRUE( l_unit.TextureInitialised() );
	l_unit.Render( Trivet3D::eTriangles );
	l_unit.EndRender();
	EXPECT_EQ( l_log.Count( "TextureRenderer::Render 0" ), 1u );
	EXPECT_EQ( l_log.Count( "TextureRenderer::EndRender 0" ), 1u );

	// A new image clears the initialised state, since the texture built so far shows the old one.
	// The log is not emptied in this test, so the counts add up: 1, then 2, then 3 with the copy.
	l_unit.SetTexture2D( LoadImage( m_strTall ) );
	EXPECT_FALSE( l_unit.TextureInitialised() );
	l_unit.Initialise();
	EXPECT_EQ( l_log.Count( "TextureRenderer::Initialise 0" ), 2u );

	// A copy has a renderer of its own, which has built nothing yet.
	Unit l_copy( l_unit );
	EXPECT_NE( l_copy.GetRenderer(), l_unit.GetRenderer() );
	// Environment and image are shared with the original, so a change made through the copy's
	// environment shows in both units.
	EXPECT_EQ( l_copy.GetEnvironment(), l_unit.GetEnvironment() );
	EXPECT_EQ( l_copy.GetImage(), l_unit.GetImage() );
	EXPECT_FALSE( l_copy.TextureInitialised() );
	l_copy.Initialise();
	EXPECT_EQ( l_log.Count( "TextureRenderer::Initialise 0" ), 3u );
}

TEST_F( TextureUnit, TextFormTable )
{
	struct Case
	{
		char const * m_szName;
		Unit::eALPHA_FUNC m_eFunc;
		float m_fValue;
		Unit::eTEXTURE_RGB_MODE m_eRgbMode;
		Unit::eTEXTURE_ARGUMENT m_eRgbArgs[2];
		Unit::eTEXTURE_ALPHA_MODE m_eAlpMode;
		Unit::eTEXTURE_ARGUMENT m_eAlpArgs[2];
		// The part of the text between the image line and the closing brace; the lines around it
		// are the same for all cases.
		std::string m_strMiddle;
	};
	// Blend modes of none write no line. An argument of none, or one out of range such as -1, is
	// written as diffuse, while an unknown alpha function or rgb mode drops its line along with
	// its values. In the last case the alpha value 0.3 therefore disappears, but the alpha blend
	// line stays.
	std::vector< Case > const l_cases = {
		{ "defaults", Unit::eAlphaAlways, 0.0f, Unit::eRgbModeNone, { Unit::eArgumentNone, Unit::eArgumentNone }, Unit::eAlphaModeNone, { Unit::eArgumentNone, Unit::eArgumentNone },
			"\t\t\talpha_func always 0\n\t\t\tblend_mode replace\n" },
		{ "alpha test", Unit::eAlphaGreater, 0.5f, Unit::eRgbModeNone, { Unit::eArgumentNone, Unit::eArgumentNone }, Unit::eAlphaModeNone, { Unit::eArgumentNone, Unit::eArgumentNone },
			"\t\t\talpha_func greater 0.5\n\t\t\tblend_mode replace\n" },
		{ "rgb blend", Unit::eAlphaNever, 0.125f, Unit::eRgbModeModulate, { Unit::eArgumentTexture, Unit::eArgumentPrevious }, Unit::eAlphaModeNone, { Unit::eArgumentNone, Unit::eArgumentNone },
			"\t\t\talpha_func never 0.125\n\t\t\tblend_mode replace\n\t\t\trgb_blend modulate texture previous\n" },
		{ "blend modes without arguments", Unit::eAlphaLessOrEqual, 1.0f, Unit::eRgbModeAdd, { Unit::eArgumentNone, Unit::eArgumentConstant }, Unit::eAlphaModeFirstArg, { Unit::eArgumentNone, Unit::eArgumentNone },
			"\t\t\talpha_func less_or_equal 1\n\t\t\tblend_mode replace\n\t\t\trgb_blend add diffuse constant\n\t\t\talpha_blend first_arg diffuse diffuse\n" },
		{ "values without keywords", Unit::eALPHA_FUNC( 8 ), 0.3f, Unit::eTEXTURE_RGB_MODE( 4 ), { Unit::eArgumentTexture, Unit::eArgumentTexture }, Unit::eAlphaModeAdd, { Unit::eTEXTURE_ARGUMENT( -1 ), Unit::eArgumentPrevious },
			"\t\t\tblend_mode replace\n\t\t\talpha_blend add diffuse previous\n" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Unit l_unit;
		l_unit.SetTexture2D( LoadImage( m_strSmall ) );
		l_unit.SetPrimaryColour( 0.25f, 0.5f, 0.75f, 1.0f );
		l_unit.SetTextureMapMode( Unit::eMapSphere );
		l_unit.SetAlphaFunc( l_case.m_eFunc );
		l_unit.SetAlphaValue( l_case.m_fValue );
		l_unit.SetRgbMode( l_case.m_eRgbMode );
		l_unit.SetRgbArgument( l_case.m_eRgbArgs[0], 0 );
		l_unit.SetRgbArgument( l_case.m_eRgbArgs[1], 1 );
		l_unit.SetAlpMode( l_case.m_eAlpMode );
		l_unit.SetAlpArgument( l_case.m_eAlpArgs[0], 0 );
		l_unit.SetAlpArgument( l_case.m_eAlpArgs[1], 1 );
		// The colour has six fixed decimals, while the alpha value is written as short as
		// possible, such as 0.5 or 1. The map type is a number, 2 for the sphere map, not a
		// keyword.
		EXPECT_EQ( Text( l_unit ), "\t\ttexture_unit\n\t\t{\n"
			"\t\t\tcolour 0.250000 0.500000 0.750000 1.000000\n"
			"\t\t\tmap_type 2\n"
			"\t\t\timage " + m_strSmall + "\n"
			+ l_case.m_strMiddle +
			"\t\t}\n" );
	}

	// The environment's lines follow the alpha test, the combine lines after the mode that allows them.
	Unit l_unit;
	l_unit.SetAlphaFunc( Unit::eAlphaEqual );
	l_unit.SetRgbMode( Unit::eRgbModeAdd );
	l_unit.SetRgbArgument( Unit::eArgumentTexture, 0 );
	l_unit.SetRgbArgument( Unit::eArgumentPrevious, 1 );
	// A reference to the unit's own environment: what is set here appears in the unit's text
	// without being handed back.
	Trivet3D::TextureEnvironment & l_env = *l_unit.GetEnvironment();
	l_env.SetMode( Trivet3D::TextureEnvironment::eModeCombine );
	l_env.SetRgbCombination( Trivet3D::TextureEnvironment::eRgbCombiModulate );
	l_env.SetRgbSource( 0, Trivet3D::TextureEnvironment::eCombiSrcTexture, 2 );
	l_env.SetRgbOperand( 1, Trivet3D::TextureEnvironment::eRgbOpeOneMinusSrcAlpha );
	l_env.SetAlphaCombination( Trivet3D::TextureEnvironment::eAlphaCombiReplace );
	l_env.SetAlphaSource( 0, Trivet3D::TextureEnvironment::eCombiSrcPrimaryColour, 0 );
	// This unit has no image, so the image line is missing. The index 2 follows texture, but no
	// index follows primary_colour, and the rgb blend line comes after both combine lines.
	EXPECT_EQ( Text( l_unit ), "\t\ttexture_unit\n\t\t{\n\t\t\tcolour 1.000000 1.000000 1.000000 1.000000\n\t\t\tmap_type 0\n"
		"\t\t\talpha_func equal 0\n"
		"\t\t\tblend_mode combine\n"
		"\t\t\trgb_combine modulate src_colour texture 2 one_minus_src_alpha previous\n"
		"\t\t\talpha_combine replace src_alpha primary_colour\n"
		"\t\t\trgb_blend add texture previous\n"
		"\t\t}\n" );
}

TEST_F( TextureUnit, BinaryFormRoundTripAndSharedFileNames )
{
	Unit l_unit;
	l_unit.SetTexture2D( LoadImage( m_strSmall ) );
	l_unit.SetPrimaryColour( 0.5f, 0.25f, 1.0f, 0.75f );
	l_unit.SetTextureMapMode( Unit::eMapReflexion );
	l_unit.GetEnvironment()->SetMode( Env::eModeAdd );
	// Neither the alpha test nor the blend modes are stored.
	l_unit.SetAlphaFunc( Unit::eAlphaGreater );
	l_unit.SetRgbMode( Unit::eRgbModeAdd );
	// The index is not stored either; the loaded unit reports 0 below.
	l_unit.SetIndex( 3 );

	bool l_bResult = false;
	std::string l_strEnvironment = BytesOf( m_folder, *l_unit.GetEnvironment(), l_bResult );
	// The order is flag, dimension, colour, map mode, environment and path. The environment's
	// bytes come from saving it on its own, so this test covers how it is embedded and not its
	// inner layout.
	std::string const l_strExpected = TrivetTest::Bytes().U8( 1 ).I32( 1 ).Colour( 0.5f, 0.25f, 1.0f, 0.75f ).I32( 1 ).Append( l_strEnvironment ).Str( m_strSmall ).Get();
	std::string const l_strSaved = Bytes( l_unit );
	EXPECT_EQ( l_strSaved, l_strExpected );
	// Everything before the characters of the path takes 107 bytes, the last four of them for the
	// path's length.
	EXPECT_EQ( l_strSaved.size(), 1 + 4 + 16 + 4 + 78 + 4 + m_strSmall.size() );

	Unit l_loaded;
	ASSERT_TRUE( Load( l_loaded, l_strSaved, &m_images ) );
	EXPECT_TRUE( l_loaded.IsTextured() );
	EXPECT_EQ( l_loaded.GetTexturePath(), m_strSmall );
	EXPECT_EQ( l_loaded.GetPrimaryColour(), l_unit.GetPrimaryColour() );
	EXPECT_EQ( l_loaded.GetTextureMapMode(), Unit::eMapReflexion );
	EXPECT_EQ( l_loaded.GetEnvironment()->GetMode(), Env::eModeAdd );
	EXPECT_EQ( l_loaded.GetAlphaFunc(), Unit::eAlphaAlways );
	EXPECT_EQ( l_loaded.GetRgbMode(), Unit::eRgbModeNone );
	EXPECT_EQ( l_loaded.GetIndex(), 0u );
	// Saving the loaded unit gives the same bytes, so the path survives as it was stored even
	// though the lookup uses only the file name.
	EXPECT_EQ( Bytes( l_loaded ), l_strSaved );

	// The registry knows stored images by file name alone: b/wood.bmp is taken for a/wood.bmp.
	Unit l_other;
	l_other.SetTexture2D( LoadImage( m_strTall ) );
	Unit l_otherLoaded;
	// The load above has already registered wood.bmp, so that image is returned without regard to
	// the folder. The width of 2, not 3, confirms it.
	ASSERT_TRUE( Load( l_otherLoaded, Bytes( l_other ), &m_images ) );
	EXPECT_EQ( l_otherLoaded.GetImage(), l_loaded.GetImage() );
	EXPECT_EQ( l_otherLoaded.GetWidth(), 2u );
}

TEST_F( TextureUnit, BadBinaryDataFailsCleanly )
{
	LogCapture l_log;
	Unit l_source;
	l_source.SetTexture2D( LoadImage( m_strSmall ) );
	std::string const l_strSaved = Bytes( l_source );

	// The last length tried lacks just one character of the path. A cut path has to count as a
	// failed read, not as a shorter file name.
	for ( std::size_t l_uiLength = 0; l_uiLength < l_strSaved.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "length " + std::to_string( l_uiLength ) );
		Unit l_unit;
		EXPECT_FALSE( Load( l_unit, l_strSaved.substr( 0, l_uiLength ), &m_images ) );
		EXPECT_FALSE( l_unit.IsTextured() );
	}

	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
		// Left empty where the case does not check the log.
		std::string m_strMessage;
	};
	// The environment starts after flag, dimension, colour and map mode: 1 + 4 + 16 + 4 = 25.
	std::string const l_strEnvironment = l_strSaved.substr( 25, 78 );
	// The first case needs just one byte, since the flag is judged before anything else is read.
	// The last one announces a path of 1000000 characters and ends there, so the length cannot be
	// taken at its word.
	std::vector< Case > const l_cases = {
		{ "textured byte 2", TrivetTest::Bytes().U8( 2 ).Get(), "***ERROR*** TextureUnit :: Load - Invalid textured flag 2 in " },
		{ "dimension 7", TrivetTest::Bytes().U8( 1 ).I32( 7 ).Colour( 1, 1, 1, 1 ).I32( 0 ).Append( l_strEnvironment ).Str( m_strSmall ).Get(), "***ERROR*** TextureUnit :: Load - Invalid texture dimension 7 in " },
		{ "path longer than the file", TrivetTest::Bytes().U8( 1 ).I32( 1 ).Colour( 1, 1, 1, 1 ).I32( 0 ).Append( l_strEnvironment ).U32( 1000000 ).Get(), "" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		l_log.Clear();
		Unit l_unit;
		EXPECT_FALSE( Load( l_unit, l_case.m_strBytes, &m_images ) );
		EXPECT_FALSE( l_unit.IsTextured() );

		if ( !l_case.m_strMessage.empty() )
		{
			ASSERT_EQ( l_log.Messages().size(), 1u );
			EXPECT_EQ( l_log.Messages()[0].rfind( l_case.m_strMessage, 0 ), 0u );
		}
	}

	// A stored image that cannot be had leaves the unit untextured, logged, and reading goes on.
	l_log.Clear();
	Unit l_unit;
	// Load returns true here: all bytes were read, and a caller reading several units from one
	// file can go on with the next. Passing null is not the same as leaving the argument out,
	// which the last test covers.
	EXPECT_TRUE( Load( l_unit, l_strSaved, nullptr ) );
	EXPECT_FALSE( l_unit.IsTextured() );
	EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "***ERROR*** TextureUnit :: Load - No image registry to load " + m_strSmall } );

	// Makes certain that the file is absent; removing a file that does not exist is no error. The
	// registry below is new as well, so the image cannot be found there by name.
	std::filesystem::remove( m_folder.File( "c.bmp" ) );
	Unit l_missing;
	Trivet::Resources::ImageManager l_images;
	EXPECT_TRUE( Load( l_missing, TrivetTest::Bytes().U8( 1 ).I32( 1 ).Colour( 1, 1, 1, 1 ).I32( 0 ).Append( l_strEnvironment ).Str( m_folder.File( "c.bmp" ) ).Get(), &l_images ) );
	EXPECT_FALSE( l_missing.IsTextured() );
}

TEST_F( TextureUnit, KeywordMapsMatchTheTables )
{
	// Eight keywords; the text table uses 8 as a function that has none.
	EXPECT_EQ( Unit::MapAlphaFuncs.size(), 8u );
	EXPECT_EQ( Unit::MapAlphaFuncs.at( "greater" ), Unit::eAlphaGreater );
	EXPECT_EQ( Unit::MapAlphaFuncs.at( "never" ), Unit::eAlphaNever );
	EXPECT_EQ( Unit::MapTextureArguments.size(), 4u );
	EXPECT_EQ( Unit::MapTextureArguments.at( "constant" ), Unit::eArgumentConstant );
	EXPECT_EQ( Unit::MapTextureRgbModes.at( "first_arg" ), Unit::eRgbModeFirstArg );
	EXPECT_EQ( Unit::MapTextureAlphaModes.at( "modulate" ), Unit::eAlphaModeModulate );
}

TEST_F( TextureUnit, LoadWithoutARegistryUsesTheRenderSystemsSceneManager )
{
	Unit l_source;
	l_source.SetTexture2D( LoadImage( m_strSmall ) );
	std::string const l_strSaved = Bytes( l_source );
	Trivet3D::SceneManager * l_pSceneManager = Trivet3D::RenderSystem::GetSingletonPtr()->GetSceneManager();
	ASSERT_NE( l_pSceneManager, nullptr );
	// The source image was loaded into the fixture's registry, which is a separate one. Starting
	// from 0 here is what makes the count of 1 at the end meaningful.
	ASSERT_EQ( l_pSceneManager->GetImageManager()->GetElementCount(), 0u );

	Unit l_unit;
	// Calls the helper directly, because the fixture's Load always passes a registry and this test
	// needs the call without one.
	EXPECT_TRUE( LoadFrom( m_folder, l_strSaved, [&l_unit]( Trivet::Utils::File & p_file ) { return l_unit.Load( p_file ); } ) );
	EXPECT_TRUE( l_unit.IsTextured() );
	// The image came from the scene manager's registry.
	EXPECT_EQ( l_pSceneManager->GetImageManager()->GetElementCount(), 1u );
}
