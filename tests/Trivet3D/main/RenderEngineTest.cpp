/*
 * Renders small scenes to 256 by 256 TGA files with the ray-casting engine and compares single
 * pixels with values worked out by hand. Spheres, materials and point lights are put into the
 * fixture's current scene first; drawing then writes a file in the temporary folder and hands its
 * bytes back to the pixel readers. Later tests query the nearest-geometry search directly, let
 * ImageMagick confirm the row order, and check the cases in which drawing must fail.
 */
#include "RecordingFixture.h"

#include "Trivet3D/main/Ray.h"
#include "Trivet3D/main/RenderEngine.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/Submesh.h"

#include <cstdio>
#include <map>
#include <tuple>

using Trivet::String;
typedef Trivet::Math::Point< float, 3 > Point3;
typedef std::tuple< int, int, int > Rgb;

namespace
{
	class RenderEngine : public TrivetTest::RecordingFixture
	{
	protected:
		RenderEngine()
			: m_pScene( m_pSceneManager->CreateScene( "MainScene" ) )
		{
		}

		~RenderEngine()override
		{
			// The scene reference goes while the base class still holds the scene manager, which
			// the base destructor destroys afterwards.
			m_pScene.reset();
		}

		Trivet3D::MaterialPtr Material( String const & p_strName, float r, float g, float b )
		{
			Trivet3D::MaterialPtr l_pMaterial = Materials().CreateMaterial( p_strName, 1 );
			l_pMaterial->GetPass( 0 )->SetDiffuse( r, g, b, 1.0f );
			return l_pMaterial;
		}

		//! A sphere primitive of that radius on a node of its own at the position.
		Trivet3D::Scene::GeometryPtr Sphere( String const & p_strName, float p_fRadius, Point3 const & p_ptPosition, Trivet3D::MaterialPtr const & p_pMaterial )
		{
			// The geometry takes the name itself, its mesh and node the name plus a suffix; a test
			// that needs the node later finds it as, say, "ghostNode".
			Trivet3D::Scene::GeometryPtr l_pGeometry = m_pScene->CreatePrimitive( p_strName, Trivet3D::eSphere, p_strName + "Mesh", { 12 }, { p_fRadius } );
			// EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a
			// function with a result cannot do.
			EXPECT_TRUE( l_pGeometry );
			l_pGeometry->GetMesh()->ComputeContainers();

			for ( uint32_t i = 0; i < l_pGeometry->GetMesh()->GetNbSubmeshes(); ++i )
			{
				// A null material is passed on as it is, which is how the tests make a geometry
				// without one.
				l_pGeometry->GetMesh()->GetSubmesh( i )->SetMaterial( p_pMaterial );
			}

			Trivet3D::Scene::SceneNodePtr l_pNode = m_pScene->CreateSceneNode( p_strName + "Node" );
			l_pNode->SetPosition( p_ptPosition );
			l_pNode->AttachObject( l_pGeometry.get() );
			return l_pGeometry;
		}

		void Light( String const & p_strName, Point3 const & p_ptPosition, float r, float g, float b )
		{
			Trivet3D::Scene::SceneNodePtr l_pNode = m_pScene->CreateSceneNode( p_strName + "Node" );
			l_pNode->SetPosition( p_ptPosition );
			std::shared_ptr< Trivet3D::PointLight > l_pLight = m_pScene->CreateLight< Trivet3D::PointLight >( p_strName, l_pNode );
			// A failure here leaves only this helper, not the test that called it.
			ASSERT_TRUE( l_pLight );
			l_pLight->SetDiffuse( r, g, b );
		}

		// Every call writes to the same path, so a second drawing replaces the first file. The
		// returned bytes are a copy, which lets a test compare two drawings.
		std::string Draw()
		{
			std::string l_strPath = m_folder.File( "image.tga" );
			Trivet3D::RenderEngine l_engine( l_strPath, m_pScene );
			EXPECT_TRUE( l_engine.Draw() );
			return TrivetTest::TempFolder::ReadAll( l_strPath );
		}

		//! The file's pixel (x, y), rows counted from the first one stored.
		static Rgb Pixel( std::string const & p_strFile, int x, int y )
		{
			// An 18-byte header, then rows of 256 pixels of three bytes each: pixel (128, 128)
			// starts at 18 + 3 * (128 * 256 + 128) = 98706. Both coordinates must lie in 0 to 255
			// and the file must have its full size.
			std::size_t l_uiOffset = 18 + 3 * ( std::size_t( y ) * 256 + std::size_t( x ) );
			unsigned char const * l_pBgr = reinterpret_cast< unsigned char const * >( p_strFile.data() + l_uiOffset );
			// The bytes are stored blue, green, red, so they are read backwards to give red first.
			return Rgb( l_pBgr[2], l_pBgr[1], l_pBgr[0] );
		}

		//! Pixels that are not black.
		static int LitPixels( std::string const & p_strFile )
		{
			int l_iReturn = 0;

			// The bound keeps all three bytes of a pixel inside the string; a file cut short loses
			// its incomplete last pixel, and an empty one counts 0.
			for ( std::size_t i = 18; i + 2 < p_strFile.size(); i += 3 )
			{
				l_iReturn += ( p_strFile[i] || p_strFile[i + 1] || p_strFile[i + 2] ) ? 1 : 0;
			}

			return l_iReturn;
		}

		//! What ImageMagick reads, oriented as the picture is shown: y = 0 is the top row.
		static std::map< std::pair< int, int >, Rgb > ReadWithImageMagick( std::string const & p_strPath, std::string & p_strOrientation )
		{
			std::map< std::pair< int, int >, Rgb > l_mapReturn;
			char l_szLine[256];

			// If the tool cannot run, the orientation stays as the caller gave it and the map
			// stays empty, so the caller has to check both.
			if ( FILE * l_pPipe = popen( ( "/usr/bin/convert '" + p_strPath + "' -format '%[orientation]' info:" ).c_str(), "r" ) )
			{
				if ( std::fgets( l_szLine, sizeof( l_szLine ), l_pPipe ) )
				{
					p_strOrientation = l_szLine;
				}

				pclose( l_pPipe );
			}

			// Auto-orient turns the rows the way the header asks before they are listed, so the
			// coordinates printed are those of the picture as shown.
			if ( FILE * l_pPipe = popen( ( "/usr/bin/convert '" + p_strPath + "' -auto-orient txt:-" ).c_str(), "r" ) )
			{
				while ( std::fgets( l_szLine, sizeof( l_szLine ), l_pPipe ) )
				{
					int x, y, r, g, b;

					// Lines that do not yield all five numbers, such as the listing's leading "#"
					// line, are passed over.
					if ( std::sscanf( l_szLine, "%d,%d: (%d,%d,%d)", &x, &y, &r, &g, &b ) == 5 )
					{
						l_mapReturn[{ x, y }] = Rgb( r, g, b );
					}
				}

				pclose( l_pPipe );
			}

			return l_mapReturn;
		}

	protected:
		// The scene that the helpers fill and Draw renders; a test can swap in another one to
		// start from an empty scene.
		Trivet3D::ScenePtr m_pScene;
	};
}

TEST_F( RenderEngine, EmptySceneGivesTheBlackImage )
{
	std::string const l_strFile = Draw();
	// 18 + 256 * 256 * 3 = 196626.
	ASSERT_EQ( 196626u, l_strFile.size() );
	// The length is given because the text starts with a zero byte; without it the string would
	// end there and be empty.
	EXPECT_EQ( std::string( "\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x00\x01\x18\x00", 18 ), l_strFile.substr( 0, 18 ) );
	EXPECT_EQ( 0, LitPixels( l_strFile ) );

	std::vector< std::string > l_arrayRows;

	for ( std::string const & l_strLine : m_log.Messages() )
	{
		if ( l_strLine.compare( 0, 4, "y : " ) == 0 )
		{
			l_arrayRows.push_back( l_strLine );
		}
	}

	// The count must hold before the loop below indexes the rows.
	ASSERT_EQ( 256u, l_arrayRows.size() );

	for ( int y = 0; y < 256; ++y )
	{
		EXPECT_EQ( "y : " + std::to_string( y ), l_arrayRows[y] );
	}
}

TEST_F( RenderEngine, LitSphereGivesTheHandComputedPixels )
{
	Sphere( "ball", 50.0f, Point3( 0, 0, 0 ), Material( "white", 1.0f, 1.0f, 1.0f ) );
	// Straight in front of the ball's centre: Lambert 1, so the light's diffuse times 255, clamped.
	Light( "front", Point3( 0, 0, -1000 ), 0.5f, 1.5f, 0.75f );
	std::string const l_strFile = Draw();
	ASSERT_EQ( 196626u, l_strFile.size() );
	// The products are cut, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.75 * 255 = 191.25 gives
	// 191, while 1.5 * 255 = 382.5 is clamped to 255.
	EXPECT_EQ( Rgb( 127, 255, 191 ), Pixel( l_strFile, 128, 128 ) );
	EXPECT_EQ( Rgb( 0, 0, 0 ), Pixel( l_strFile, 0, 0 ) );
	// Pixel 128 shows world coordinate 0 at one unit a pixel, so this one lies 60 units from the
	// centre of a ball of radius 50.
	EXPECT_EQ( Rgb( 0, 0, 0 ), Pixel( l_strFile, 188, 128 ) );
	// The disc of the ball is lit, its outside black.
	EXPECT_NE( Rgb( 0, 0, 0 ), Pixel( l_strFile, 128 + 40, 128 ) );
	EXPECT_NE( Rgb( 0, 0, 0 ), Pixel( l_strFile, 128, 128 - 40 ) );
	EXPECT_EQ( Rgb( 0, 0, 0 ), Pixel( l_strFile, 128 + 52, 128 ) );
}

TEST_F( RenderEngine, LightAtAnAngle )
{
	Sphere( "ball", 50.0f, Point3( 0, 0, 0 ), Material( "grey", 0.6f, 0.3f, 0.9f ) );
	// Far away along (0, 0.6, -0.8): Lambert 0.8 at the centre; 0.48, 0.24 and 0.72 times 255.
	Light( "far", Point3( 0, 600000, -800000 ), 1.0f, 1.0f, 1.0f );
	std::string const l_strFile = Draw();
	// 122.4, 61.2 and 183.6 lose their fractions; rounding would give 184 for blue.
	EXPECT_EQ( Rgb( 122, 61, 183 ), Pixel( l_strFile, 128, 128 ) );
}

TEST_F( RenderEngine, ShadowsAndLightsBehind )
{
	Sphere( "ball", 50.0f, Point3( 0, 0, 0 ), Material( "white", 1.0f, 1.0f, 1.0f ) );
	Light( "far", Point3( 0, 600000, -800000 ), 1.0f, 1.0f, 1.0f );
	// A small ball on the way from the big ball's front to the light.
	Sphere( "blocker", 10.0f, Point3( 0, 60, -130 ), Material( "other", 1.0f, 1.0f, 1.0f ) );
	std::string const l_strShadowed = Draw();
	// From the front point (0, 0, -50), 100 units along (0, 0.6, -0.8) lead to (0, 60, -130), the
	// blocker's centre. The blocker covers heights 50 to 70 only, so it shadows this pixel without
	// hiding it. From (0, -30, -40), the point checked next, the same direction passes 18 units
	// from that centre, clear of its radius of 10.
	EXPECT_EQ( Rgb( 0, 0, 0 ), Pixel( l_strShadowed, 128, 128 ) );
	// Further down the ball nothing is in the way.
	EXPECT_NE( Rgb( 0, 0, 0 ), Pixel( l_strShadowed, 128, 128 - 30 ) );

	Trivet3D::ScenePtr l_pOther = m_pSceneManager->CreateScene( "Behind" );
	// The helpers work on the member, so swapping it gives them a scene without the first light
	// and blocker.
	std::swap( m_pScene, l_pOther );
	Sphere( "ball", 50.0f, Point3( 0, 0, 0 ), Material( "white", 1.0f, 1.0f, 1.0f ) );
	Light( "behind", Point3( 0, 0, 1000 ), 1.0f, 1.0f, 1.0f );
	std::string const l_strBehind = Draw();
	// The face turned away from the light gets none (near the rim, reflections that enter the faceted
	// ball may still reach its lit inside).
	for ( int l_iOffset : { 0, 10, 20, 30 } )
	{
		EXPECT_EQ( Rgb( 0, 0, 0 ), Pixel( l_strBehind, 128 + l_iOffset, 128 ) ) << l_iOffset;
		EXPECT_EQ( Rgb( 0, 0, 0 ), Pixel( l_strBehind, 128, 128 - l_iOffset ) ) << l_iOffset;
	}
	std::swap( m_pScene, l_pOther );
}

TEST_F( RenderEngine, GeometriesWithoutAMaterialAreSkippedByEveryRay )
{
	Sphere( "ball", 50.0f, Point3( 0, 0, 0 ), Material( "white", 1.0f, 1.0f, 1.0f ) );
	Light( "far", Point3( 0, 600000, -800000 ), 1.0f, 1.0f, 1.0f );
	std::string const l_strAlone = Draw();
	// Were the ball black already, equal images would prove nothing about the ghosts.
	ASSERT_NE( Rgb( 0, 0, 0 ), Pixel( l_strAlone, 128, 128 ) );

	// In front of the ball, and on the way from its front to the light: neither hides nor shadows it.
	Sphere( "ghost", 20.0f, Point3( 0, 0, -300 ), Trivet3D::MaterialPtr() );
	// Same place and size as the blocker that does cast a shadow in the shadow test; only the
	// material is missing.
	Sphere( "ghostBlocker", 10.0f, Point3( 0, 60, -130 ), Trivet3D::MaterialPtr() );
	EXPECT_EQ( Draw(), l_strAlone );
}

TEST_F( RenderEngine, TheNearestGeometryOfASubtree )
{
	Trivet3D::Scene::GeometryPtr l_pBall = Sphere( "ball", 50.0f, Point3( 0, 0, 0 ), Material( "white", 1.0f, 1.0f, 1.0f ) );
	Trivet3D::Scene::GeometryPtr l_pGhost = Sphere( "ghost", 20.0f, Point3( 0, 0, -300 ), Trivet3D::MaterialPtr() );
	// The ghost's node under the ball's: the walk goes down the children.
	m_pScene->GetNode( "ghostNode" )->AttachTo( m_pScene->GetNode( "ballNode" ).get() );
	Trivet3D::Ray const l_ray( Point3( 0, 0, -10000 ), Point3( 0, 0, 1 ) );
	Trivet3D::SceneNode const & l_root = *m_pScene->GetRootNode();

	// The distance is read as the search limit and overwritten with the distance of the hit, so it
	// is set again before each search.
	float l_fDistance = 20000.0f;
	std::shared_ptr< Trivet3D::Submesh > l_pSubmesh;
	std::shared_ptr< Trivet3D::Face > l_pFace;
	EXPECT_EQ( l_root.GetNearestGeometry( &l_ray, l_fDistance, &l_pFace, &l_pSubmesh ), l_pGhost.get() );
	// The ray starts at z = -10000 and meets the ghost at -320, after 9680 units. The tolerance
	// allows for the flat faces of the mesh.
	EXPECT_NEAR( l_fDistance, 10000.0f - 300.0f - 20.0f, 1.0f );
	EXPECT_TRUE( l_pFace && l_pSubmesh );

	l_fDistance = 20000.0f;
	// The last argument leaves out geometries without a material, so the ball behind the ghost is
	// found, after 9950 units.
	EXPECT_EQ( l_root.GetNearestGeometry( &l_ray, l_fDistance, nullptr, &l_pSubmesh, true ), l_pBall.get() );
	EXPECT_NEAR( l_fDistance, 10000.0f - 50.0f, 1.0f );
	EXPECT_EQ( l_pSubmesh->GetMaterial(), Materials().GetElementByName( "white" ) );

	// Nothing nearer than the distance given.
	l_fDistance = 100.0f;
	EXPECT_EQ( l_root.GetNearestGeometry( &l_ray, l_fDistance, nullptr, nullptr ), nullptr );
	// A search that finds nothing leaves the caller's limit as it was.
	EXPECT_EQ( l_fDistance, 100.0f );
}

TEST_F( RenderEngine, PixelOrderReadBackWithImageMagick )
{
	// A ball low on the left of the picture, on a moved node.
	Sphere( "ball", 20.0f, Point3( -100, -100, 0 ), Material( "white", 1.0f, 1.0f, 1.0f ) );
	Light( "front", Point3( -100, -100, -1000 ), 0.5f, 1.5f, 0.75f );
	std::string const l_strPath = m_folder.File( "picture.tga" );
	Trivet3D::RenderEngine l_engine( l_strPath, m_pScene );
	ASSERT_TRUE( l_engine.Draw() );
	std::string const l_strFile = TrivetTest::TempFolder::ReadAll( l_strPath );
	// World coordinate -100 falls on pixel 128 - 100 = 28, in both directions.
	EXPECT_EQ( Rgb( 127, 255, 191 ), Pixel( l_strFile, 28, 28 ) );

	std::string l_strOrientation;
	std::map< std::pair< int, int >, Rgb > l_mapPixels = ReadWithImageMagick( l_strPath, l_strOrientation );
	EXPECT_EQ( "BottomLeft", l_strOrientation );
	// Also guards the lookups below: indexing a missing key would insert a black pixel, which
	// could pass for a real one.
	ASSERT_EQ( 65536u, l_mapPixels.size() );
	// The first rows stored are the bottom of the picture.
	EXPECT_EQ( Rgb( 127, 255, 191 ), ( l_mapPixels[{ 28, 255 - 28 }] ) );
	EXPECT_EQ( Rgb( 0, 0, 0 ), ( l_mapPixels[{ 28, 28 }] ) );

	for ( int y = 0; y < 256; y += 5 )
	{
		for ( int x = 0; x < 256; x += 5 )
		{
			ASSERT_EQ( Pixel( l_strFile, x, y ), ( l_mapPixels[{ x, 255 - y }] ) ) << x << ", " << y;
		}
	}
}

TEST_F( RenderEngine, UnopenableFileWritesNothing )
{
	Trivet3D::RenderEngine l_engine( m_folder.File( "missing/folder/image.tga" ), m_pScene );
	// Cleared after construction, so only messages from drawing count; none means that not even
	// the first row was reported.
	m_log.Clear();
	EXPECT_FALSE( l_engine.Draw() );
	EXPECT_TRUE( m_log.Messages().empty() );
	Trivet3D::RenderEngine l_noScene( m_folder.File( "image.tga" ), nullptr );
	EXPECT_FALSE( l_noScene.Draw() );
}
