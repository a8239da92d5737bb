/*
 * Covers saving and loading a scene in two forms: the binary record stream and the text script
 * with its mesh files. Expected binary files are put together field by field with a small byte
 * builder, which also produces the corrupt ones. Round trips are judged twice, by a text
 * description of the scene's contents and by saving again and comparing the output. In the binary
 * stream the camera comes first, then the node tree, the lights and the geometries, so the camera
 * names a node that is read after it. A failed load has to return false and log an error, but it
 * does not undo what was read before the fault.
 */
#include "Trivet3D/main/RecordingFixture.h"

#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/scene/Viewport.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/File.h"
#include "trivetutils/Quaternion.h"

#include <sstream>

using Trivet::String;
using Trivet::Utils::File;
typedef Trivet::Math::Point< float, 3 > Point3;
typedef Trivet3D::Scene::SceneNodePtr SceneNodePtr;

namespace
{
	//! Little-endian fields appended one after the other.
	struct Bytes
	{
		// The bytes so far. The methods append to it and return the object itself, so a whole file
		// can be written as one chain.
		std::string m_str;

		// Copies the four bytes as they lie in memory, so the layout is little-endian when the
		// host is.
		Bytes & U32( uint32_t p_uiValue ) { m_str.append( reinterpret_cast< char const * >( &p_uiValue ), 4 ); return *this; }
		Bytes & I32( int32_t p_iValue ) { m_str.append( reinterpret_cast< char const * >( &p_iValue ), 4 ); return *this; }
		Bytes & F32( float p_fValue ) { m_str.append( reinterpret_cast< char const * >( &p_fValue ), 4 ); return *this; }
		// A string is its length in four bytes and then its characters with no terminator: "cam"
		// takes 7 bytes.
		Bytes & Str( std::string const & p_strText ) { U32( uint32_t( p_strText.size() ) ); m_str += p_strText; return *this; }
		// Adds no length, which lets a test append finished records or deliberately broken ones.
		Bytes & Raw( std::string const & p_strBytes ) { m_str += p_strBytes; return *this; }
		//! A node record: name, identity orientation, position at the origin, unit scale, child count.
		Bytes & Node( std::string const & p_strName, uint32_t p_uiChildren = 0 )
		{
			// The orientation goes in as x, y, z, w, so its fourth value is the 1. The count only
			// announces the children: their records must be appended right after this one.
			// "camNode" takes 4 + 7 + 40 + 4 = 55 bytes.
			return Str( p_strName ).F32( 0 ).F32( 0 ).F32( 0 ).F32( 1 ).F32( 0 ).F32( 0 ).F32( 0 ).F32( 1 ).F32( 1 ).F32( 1 ).U32( p_uiChildren );
		}
		//! The root camera record of the fixture's scenes: name, node, 3D viewport (far, near, fovy).
		Bytes & Camera( std::string const & p_strName = "cam", std::string const & p_strNode = "camNode" )
		{
			// The far distance is stored before the near one. The default record takes 34 bytes: 7
			// + 11 for the names, 4 for the type and 12 for the floats.
			return Str( p_strName ).Str( p_strNode ).I32( 0 ).F32( 2000.0f ).F32( 0.1f ).F32( 45.0f );
		}
	};

	class Scene : public TrivetTest::RecordingFixture
	{
	protected:
		//! A scene with a root camera "<camera>" on the node "camNode".
		Trivet3D::ScenePtr NewScene( String const & p_strName, String const & p_strCamera = "cam" )
		{
			// Built directly and not with CreateScene, which would hand back the existing scene
			// for a name in use. The loops below can therefore reuse one name and still start from
			// a new scene.
			Trivet3D::ScenePtr l_pScene = std::make_shared< Trivet3D::Scene >( m_pSceneManager.get(), p_strName );
			SceneNodePtr l_pNode = l_pScene->CreateSceneNode( "camNode" );
			// An EXPECT, because a Google Test ASSERT can only be used in a function that returns
			// void.
			EXPECT_TRUE( l_pScene->CreateCamera( p_strCamera, 640, 480, l_pNode, Trivet3D::Viewport::e3DView ) );
			return l_pScene;
		}

		std::string SaveBytes( Trivet3D::Scene const & p_scene, bool p_bExpected = true )
		{
			std::string l_strPath = m_folder.File( "scene.bin" );
			{
				// The inner block ends the file object's life before the path is read back, so the
				// bytes are taken from a finished file.
				File l_file( l_strPath, File::eWrite | File::eBinary );
				EXPECT_EQ( p_bExpected, p_scene.Save( l_file ) );
			}
			return TrivetTest::TempFolder::ReadAll( l_strPath );
		}

		bool LoadBytes( Trivet3D::Scene & p_scene, std::string const & p_strBytes )
		{
			// Goes through a real file, as Load takes a File. Its length is what announced counts
			// and name lengths are measured against.
			std::string l_strPath = m_folder.Write( "load.bin", p_strBytes );
			File l_file( l_strPath, File::eRead | File::eBinary );
			return p_scene.Load( l_file );
		}

		//! The scene as text for comparisons: nodes with parents and transforms, objects and their nodes.
		static std::string Describe( Trivet3D::Scene const & p_scene )
		{
			std::ostringstream l_stream;
			// Nine significant digits tell any two different floats apart, so equal text means
			// equal values.
			l_stream.precision( 9 );
			// Shared by the root and the nodes of the scene, so both are described in the same
			// way.
			auto l_node = [&l_stream]( Trivet3D::SceneNode const & p_node )
			{
				// A dash stands for a missing parent, here and for the objects further down, so a
				// lost link shows as a difference in the text.
				l_stream << "node " << p_node.GetName() << " parent " << ( p_node.GetParent() ? std::string( p_node.GetParent()->GetName() ) : "-" );

				for ( uint32_t i = 0; i < 4; ++i )
				{
					l_stream << " " << p_node.GetOrientation()[i];
				}

				for ( uint32_t i = 0; i < 3; ++i )
				{
					l_stream << " " << p_node.GetPosition()[i];
				}

				for ( uint32_t i = 0; i < 3; ++i )
				{
					l_stream << " " << p_node.GetScale()[i];
				}

				l_stream << " objects";

				for ( auto const & l_pair : p_node.GetAttachedObjects() )
				{
					// Attached objects and children appear by name only. Lights and geometries get
					// lines of their own below.
					l_stream << " " << l_pair.first;
				}

				l_stream << " children";

				for ( auto const & l_pair : p_node.GetChilds() )
				{
					l_stream << " " << l_pair.first;
				}

				l_stream << "\n";
			};
			l_node( *p_scene.GetRootNode() );

			for ( auto l_it = p_scene.GetNodesIterator(); l_it != p_scene.GetNodesEnd(); ++l_it )
			{
				l_node( *l_it->second );
			}

			for ( auto l_it = p_scene.GetLightsIterator(); l_it != p_scene.GetLightsEnd(); ++l_it )
			{
				Trivet3D::Light const & l_light = *l_it->second;
				l_stream << "light " << l_it->first << " type " << int( l_light.GetLightType() ) << " on " << ( l_light.GetParent() ? std::string( l_light.GetParent()->GetName() ) : "-" );

				for ( Trivet::Math::Colour const * l_pColour : { &l_light.GetAmbient(), &l_light.GetDiffuse(), &l_light.GetSpecular() } )
				{
					l_stream << " (" << ( *l_pColour )[0] << " " << ( *l_pColour )[1] << " " << ( *l_pColour )[2] << " " << ( *l_pColour )[3] << ")";
				}

				// The spot light is tried before the point light, so that a light passing both
				// casts still shows its exponent and cut-off.
				if ( Trivet3D::SpotLight const * l_pSpot = dynamic_cast< Trivet3D::SpotLight const * >( &l_light ) )
				{
					l_stream << " att " << l_pSpot->GetAttenuation()[0] << " " << l_pSpot->GetAttenuation()[1] << " " << l_pSpot->GetAttenuation()[2]
						<< " exp " << l_pSpot->GetExponent() << " cut " << l_pSpot->GetCutOff();
				}
				else if ( Trivet3D::PointLight const * l_pPoint = dynamic_cast< Trivet3D::PointLight const * >( &l_light ) )
				{
					l_stream << " att " << l_pPoint->GetAttenuation()[0] << " " << l_pPoint->GetAttenuation()[1] << " " << l_pPoint->GetAttenuation()[2];
				}

				l_stream << "\n";
			}

			for ( auto l_it = p_scene.GetGeometriesIterator(); l_it != p_scene.GetGeometriesEnd(); ++l_it )
			{
				Trivet3D::Geometry const & l_geometry = *l_it->second;
				// A geometry may have no node or no mesh, and both are legal states that a round
				// trip has to keep.
				l_stream << "geometry " << l_it->first << " on " << ( l_geometry.GetParent() ? std::string( l_geometry.GetParent()->GetName() ) : "-" )
					<< " mesh " << ( l_geometry.GetMesh() ? std::string( l_geometry.GetMesh()->GetName() ) : "-" ) << "\n";
			}

			// The camera's line is left out when the scene has none, so its absence also shows in
			// a comparison.
			if ( Trivet3D::Scene::CameraPtr l_pCamera = p_scene.GetRootCamera() )
			{
				Trivet3D::Viewport const & l_viewport = *l_pCamera->GetViewport();
				l_stream << "camera " << l_pCamera->GetName() << " on " << ( l_pCamera->GetParent() ? std::string( l_pCamera->GetParent()->GetName() ) : "-" )
					<< " viewport " << int( l_viewport.GetType() ) << " " << l_viewport.GetNearView() << " " << l_viewport.GetFarView() << " " << l_viewport.GetFOVY() << "\n";
			}

			return l_stream.str();
		}

		//! Nodes with transforms, one light of each kind, geometries on nodes and one on none.
		void Populate( Trivet3D::Scene & p_scene )
		{
			SceneNodePtr l_pA = p_scene.CreateSceneNode( "A" );
			l_pA->SetPosition( 1.0f, 2.0f, 3.0f );
			l_pA->SetOrientation( Point3( 0, 1, 0 ), Trivet::Math::Angle::FromDegrees( 30.0f ) );
			l_pA->SetScale( 2.0f, 1.0f, 0.5f );
			// B hangs under A, which gives the saved tree a second level.
			SceneNodePtr l_pB = p_scene.CreateSceneNode( "B", l_pA.get() );
			l_pB->SetPosition( -4.0f, 0.25f, 8.0f );
			l_pB->SetOrientation( Point3( 1, 1, 0 ), Trivet::Math::Angle::FromDegrees( -75.0f ) );
			SceneNodePtr l_pC = p_scene.CreateSceneNode( "C" );
			l_pC->SetScale( 3.0f, 3.0f, 3.0f );
			// The node keeps this transform although the camera leaves it just below.
			p_scene.GetNode( "camNode" )->SetPosition( 0.0f, 0.0f, -10.0f );
			// On a node that a fresh scene only gets from the node records, after the camera's record.
			p_scene.GetRootCamera()->Detach();
			l_pB->AttachObject( p_scene.GetRootCamera().get() );

			std::shared_ptr< Trivet3D::DirectionalLight > l_pSun = p_scene.CreateLight< Trivet3D::DirectionalLight >( "sun", l_pC );
			l_pSun->SetDiffuse( 0.9f, 0.8f, 0.7f );
			std::shared_ptr< Trivet3D::PointLight > l_pBulb = p_scene.CreateLight< Trivet3D::PointLight >( "bulb", l_pB );
			l_pBulb->SetAmbient( 0.1f, 0.2f, 0.3f );
			// The three attenuation factors differ from one another, so swapped fields would show
			// in the description.
			l_pBulb->SetAttenuation( 1.0f, 0.5f, 0.25f );
			std::shared_ptr< Trivet3D::SpotLight > l_pSpot = p_scene.CreateLight< Trivet3D::SpotLight >( "spot", l_pA );
			l_pSpot->SetSpecular( 0.5f, 0.5f, 0.5f );
			l_pSpot->SetAttenuation( 1.0f, 0.0f, 0.125f );
			l_pSpot->SetExponent( 4.0f );
			l_pSpot->SetCutOff( 35.0f );

			Trivet3D::Scene::GeometryPtr l_pCube = p_scene.CreatePrimitive( "cube", Trivet3D::eCube, "cubeMesh", {}, { 1.0f, 2.0f, 3.0f } );
			Trivet3D::Scene::GeometryPtr l_pBall = p_scene.CreatePrimitive( "ball", Trivet3D::eSphere, "ballMesh", { 8 }, { 2.0f } );
			// Names the same mesh as the ball and is attached to no node, so the saved data has a
			// mesh used twice and a geometry without a parent.
			Trivet3D::Scene::GeometryPtr l_pLoose = p_scene.CreatePrimitive( "loose", Trivet3D::eSphere, "ballMesh", { 8 }, { 2.0f } );
			// A failed ASSERT leaves only this function, and the calling test goes on.
			ASSERT_TRUE( l_pCube && l_pBall && l_pLoose );
			l_pB->AttachObject( l_pCube.get() );
			l_pA->AttachObject( l_pBall.get() );
		}
	};
}

TEST_F( Scene, BinaryRoundTripIntoAFreshScene )
{
	Trivet3D::ScenePtr l_pSaved = NewScene( "Saved" );
	Populate( *l_pSaved );
	std::string const l_strBytes = SaveBytes( *l_pSaved );
	std::string const l_strDescription = Describe( *l_pSaved );

	// The receiving scene already has a camera with another name and its own "camNode". Loading
	// has to give the camera the saved name and reuse the node.
	Trivet3D::ScenePtr l_pLoaded = NewScene( "Loaded", "other" );
	m_log.Clear();
	ASSERT_TRUE( LoadBytes( *l_pLoaded, l_strBytes ) );
	EXPECT_TRUE( Errors().empty() );
	EXPECT_EQ( l_strDescription, Describe( *l_pLoaded ) );
	// The loaded geometries share the registered meshes, are queued for their buffers and change the scene.
	EXPECT_EQ( l_pSaved->GetGeometry( "cube" )->GetMesh(), l_pLoaded->GetGeometry( "cube" )->GetMesh() );
	// The cube, the ball and the loose one.
	EXPECT_EQ( 3u, l_pLoaded->GetNbNewGeometries() );
	EXPECT_TRUE( l_pLoaded->HasChanged() );
	// Equal bytes also cover whatever the description leaves out, such as the order of the
	// records.
	EXPECT_EQ( l_strBytes, SaveBytes( *l_pLoaded ) );

	// The log was cleared after the first save, so the steps gathered here belong to the second
	// one.
	std::vector< std::string > l_arraySteps;

	for ( std::string const & l_strLine : m_log.Messages() )
	{
		// Seven is the length of "Saving " with its blank.
		if ( l_strLine.compare( 0, 7, "Saving " ) == 0 )
		{
			l_arraySteps.push_back( l_strLine );
		}
	}

	EXPECT_EQ( ( std::vector< std::string >{ "Saving Scene Name", "Saving Root Camera", "Saving Root Node", "Saving Lights", "Saving Geometries" } ), l_arraySteps );
}

TEST_F( Scene, BinaryLayoutOfAnEmptyScene )
{
	Trivet3D::ScenePtr l_pScene = NewScene( "Empty" );
	// The camera record, the root node with its one child, then 4 + 6 + 4 bytes of lights and 4 + 10 + 4
	// of geometries.
	EXPECT_EQ( Bytes().Camera().U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 0 ).Str( "Geometries" ).U32( 0 ).m_str, SaveBytes( *l_pScene ) );

	Trivet3D::ScenePtr l_pNoCamera = std::make_shared< Trivet3D::Scene >( m_pSceneManager.get(), "Bare" );
	// Without a camera nothing marks its absence: the stream starts directly with the root's child
	// count.
	EXPECT_EQ( Bytes().U32( 0 ).Str( "Lights" ).U32( 0 ).Str( "Geometries" ).U32( 0 ).m_str, SaveBytes( *l_pNoCamera ) );
	// 4 bytes for the child count, 10 + 4 for the lights and 14 + 4 for the geometries make 36.
	EXPECT_EQ( 36u, SaveBytes( *l_pNoCamera ).size() );
}

TEST_F( Scene, EveryTruncationFailsCleanly )
{
	Trivet3D::ScenePtr l_pSaved = NewScene( "Saved" );
	Populate( *l_pSaved );
	std::string const l_strBytes = SaveBytes( *l_pSaved );

	// Tries every length from zero up to one byte short of the whole, so the cut falls inside each
	// field once. The full length is left out because it loads.
	for ( std::size_t l_uiLength = 0; l_uiLength < l_strBytes.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "prefix of " + std::to_string( l_uiLength ) + " bytes" );
		Trivet3D::ScenePtr l_pScene = NewScene( "Cut" );
		m_log.Clear();
		EXPECT_FALSE( LoadBytes( *l_pScene, l_strBytes.substr( 0, l_uiLength ) ) );
		// Returning false is not enough: a truncated file also has to leave an error in the log.
		EXPECT_FALSE( Errors().empty() );
	}
}

TEST_F( Scene, CorruptRecordsAreRefused )
{
	// An empty geometry section that ends most of the cases, so the fault under test is the only
	// one in the file.
	std::string const l_strGeometryLabel = Bytes().Str( "Geometries" ).U32( 0 ).m_str;
	// The innermost node, with no children. The loop below wraps it.
	std::string l_strDeep = Bytes().Node( "N257" ).m_str;

	// Records are nested from the inside out, because a child's bytes follow its parent's. This
	// gives a chain from N0 down to N257. With N0 on level 1, N255 is on level 256 and N256 is the
	// first one too deep, which is the node the expected error names.
	for ( int i = 256; i >= 0; --i )
	{
		l_strDeep = Bytes().Node( "N" + std::to_string( i ), 1 ).Raw( l_strDeep ).m_str;
	}

	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
		// The one error line the load must log.
		char const * m_szError;
	};
	// The first case holds a valid light of type 1: type, name, node, 48 bytes for three colours
	// of four floats, then three attenuation floats. The light of type 3 follows it. The cases
	// with excessive counts or lengths announce far more than the few bytes behind them, so the
	// loader has to compare the number with what is left in the file before relying on it. A name
	// length of 0xFFFFFF00, for example, is followed by 64 bytes.
	std::vector< Case > const l_cases =
	{
		{ "light of type 3", Bytes().Camera().U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 2 ).U32( 1 ).Str( "first" ).Str( "camNode" ).Raw( std::string( 48, '\0' ) ).F32( 1 ).F32( 0 ).F32( 0 )
			.U32( 3 ).Str( "third" ).Str( "camNode" ).Raw( std::string( 48, '\0' ) ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - Light third has the unknown type 3" },
		{ "wrong lights label", Bytes().Camera().U32( 1 ).Node( "camNode" ).Str( "Light" ).U32( 0 ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - The lights do not start with their label and count" },
		{ "light count beyond the file", Bytes().Camera().U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 1000 ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - The file announces 1000 lights, more than it holds" },
		{ "camera on an unknown node", Bytes().Camera( "cam", "nowhere" ).U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 0 ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - Camera cam names the unknown node nowhere" },
		{ "geometry on an unknown node", Bytes().Camera().U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 0 ).Str( "Geometries" ).U32( 1 ).Str( "g" ).Str( "nowhere" ).Str( "" ).m_str,
			"Scene :: Load - Geometry g names the unknown node nowhere" },
		{ "wrong geometries label", Bytes().Camera().U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 0 ).Str( "Geometry" ).U32( 0 ).m_str, "Scene :: Load - The geometries do not start with their label and count" },
		{ "child count beyond the file", Bytes().Camera().U32( 0xFFFFFFFFu ).m_str, "Scene :: Load - Node RootNode announces 4294967295 children, more than the file holds" },
		{ "a node inside itself", Bytes().Camera().U32( 1 ).Node( "X", 1 ).Node( "X" ).Str( "Lights" ).U32( 0 ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - Node X cannot be a child of node X" },
		{ "the root node as a child", Bytes().Camera().U32( 1 ).Node( "RootNode" ).Str( "Lights" ).U32( 0 ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - Node RootNode cannot be a child of node RootNode" },
		{ "name length beyond the file", Bytes().Camera().U32( 1 ).U32( 0xFFFFFF00u ).Raw( "name" ).Raw( std::string( 60, 'x' ) ).m_str, "Scene :: Load - The children of node RootNode are truncated" },
		{ "unknown viewport type", Bytes().Str( "cam" ).Str( "camNode" ).I32( 7 ).F32( 1 ).F32( 1 ).F32( 1 ).U32( 0 ).m_str, "Scene :: Load - The root camera's record is truncated or corrupt" },
		{ "nested too deep", Bytes().Camera().U32( 1 ).Raw( l_strDeep ).Str( "Lights" ).U32( 0 ).Raw( l_strGeometryLabel ).m_str, "Scene :: Load - Node N256 is nested deeper than 256 levels" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// A new scene per case, since a refused load leaves behind whatever it had already read.
		Trivet3D::ScenePtr l_pScene = NewScene( "Corrupt" );
		m_log.Clear();
		EXPECT_FALSE( LoadBytes( *l_pScene, l_case.m_strBytes ) );
		std::vector< std::string > l_arrayErrors = Errors();
		// Comparing the whole list shows that loading stops at the first fault and does not log
		// further errors caused by it.
		EXPECT_EQ( std::vector< std::string >{ l_case.m_szError }, l_arrayErrors );

		if ( std::string( l_case.m_szName ) == "light of type 3" )
		{
			// What was read before the bad record stays.
			EXPECT_TRUE( l_pScene->GetLights().count( "first" ) );
			// The refused light must not be registered half read.
			EXPECT_FALSE( l_pScene->GetLights().count( "third" ) );
		}
	}
}

TEST_F( Scene, AnEmptyNodeNameMeansNoNode )
{
	Trivet3D::ScenePtr l_pScene = NewScene( "Loose" );
	// A directional light on no node, as a scene saves it.
	Bytes l_light;
	// Type 0 is the directional light. Its record ends after the colours, with no attenuation.
	l_light.U32( 0 ).Str( "lamp" ).Str( "" );

	// Four floats each for ambient, diffuse and specular, in that order. These values are exact in
	// binary, so the colours can be compared with == below.
	for ( float l_fValue : { 0.125f, 0.25f, 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 0.75f, 0.5f, 1.0f } )
	{
		l_light.F32( l_fValue );
	}

	// The camera and the geometry have empty node names too, and the geometry names a mesh that is
	// not registered.
	std::string const l_strBytes = Bytes().Camera( "cam", "" ).U32( 1 ).Node( "camNode" ).Str( "Lights" ).U32( 1 ).Raw( l_light.m_str ).Str( "Geometries" ).U32( 1 ).Str( "g" ).Str( "" ).Str( "unknownMesh" ).m_str;
	m_log.Clear();
	ASSERT_TRUE( LoadBytes( *l_pScene, l_strBytes ) );
	EXPECT_TRUE( Errors().empty() );
	// The camera sat on "camNode" before the load, so an empty name has to detach it and not just
	// leave it as it was.
	EXPECT_FALSE( l_pScene->GetRootCamera()->GetParent() );
	ASSERT_TRUE( l_pScene->GetLights().count( "lamp" ) );
	Trivet3D::LightPtr l_pLamp = l_pScene->GetLights().at( "lamp" );
	EXPECT_FALSE( l_pLamp->GetParent() );
	EXPECT_EQ( l_pLamp->GetAmbient(), Trivet::Math::Colour( 0.125f, 0.25f, 0.5f, 1.0f ) );
	EXPECT_EQ( l_pLamp->GetSpecular(), Trivet::Math::Colour( 1.0f, 0.75f, 0.5f, 1.0f ) );
	// Saved again, it loads again: the light keeps no node.
	std::string const l_strAgain = SaveBytes( *l_pScene );
	// Has its own camera on a node, so the second load starts from the same state as the first.
	Trivet3D::ScenePtr l_pOther = NewScene( "Other" );
	m_log.Clear();
	ASSERT_TRUE( LoadBytes( *l_pOther, l_strAgain ) );
	EXPECT_TRUE( Errors().empty() );
	ASSERT_TRUE( l_pOther->GetLights().count( "lamp" ) );
	EXPECT_FALSE( l_pOther->GetLights().at( "lamp" )->GetParent() );
	ASSERT_TRUE( l_pScene->GetGeometry( "g" ) );
	EXPECT_FALSE( l_pScene->GetGeometry( "g" )->GetParent() );
	// An unknown mesh name is not an error: the geometry is kept without a mesh.
	EXPECT_FALSE( l_pScene->GetGeometry( "g" )->GetMesh() );
}

TEST_F( Scene, TextFormIsTheScriptGrammar )
{
	Trivet3D::ScenePtr l_pScene = NewScene( "Text" );
	SceneNodePtr l_pA = l_pScene->CreateSceneNode( "A" );
	l_pA->SetPosition( 1.0f, 2.0f, 3.0f );
	l_pA->SetScale( 2.0f, 2.0f, 2.0f );
	SceneNodePtr l_pB = l_pScene->CreateSceneNode( "B", l_pA.get() );
	// Already of unit length, so the written digits are exactly these four.
	l_pB->SetOrientation( Trivet::Math::Quaternion( 0.5f, 0.5f, 0.5f, 0.5f ) );
	std::shared_ptr< Trivet3D::PointLight > l_pBulb = l_pScene->CreateLight< Trivet3D::PointLight >( "bulb", l_pB );
	l_pBulb->SetDiffuse( 0.5f, 0.25f, 1.0f );
	Trivet3D::Scene::GeometryPtr l_pCube = l_pScene->CreatePrimitive( "cube", Trivet3D::eCube, "cubeMesh", {}, { 1.0f, 2.0f, 3.0f } );
	l_pA->AttachObject( l_pCube.get() );
	// A geometry with neither mesh nor node, which is written as an empty block.
	Trivet3D::Scene::GeometryPtr l_pEmpty = l_pScene->CreatePrimitive( "empty" );
	l_pScene->AddGeometry( l_pEmpty );
	l_pScene->SetAmbientLight( Trivet::Math::Colour( 0.25f, 0.5f, 0.75f, 1.0f ) );

	std::string l_strPath = m_folder.File( "scene.tscn" );
	{
		// The block ends the file object's life before the text is read back.
		File l_file( l_strPath, File::eWrite );
		ASSERT_TRUE( l_pScene->Write( l_file ) );
	}

	// Nodes are written before the camera, lights and objects that name them as parents, and A
	// stands before B, which attaches to it, so a parser reading from the top finds each name
	// already defined. The bulb's attenuation was not set above, so the values shown are the
	// light's defaults.
	EXPECT_EQ(
		"ambient_light 0.250000 0.500000 0.750000 1.000000\n"
		"scene_node A\n{\n\tattach_to RootNode\n\torientation 0.000000 0.000000 0.000000 1.000000\n\tposition 1.000000 2.000000 3.000000\n\tscale 2.000000 2.000000 2.000000\n}\n"
		"scene_node B\n{\n\tattach_to A\n\torientation 0.500000 0.500000 0.500000 0.500000\n\tposition 0.000000 0.000000 0.000000\n\tscale 1.000000 1.000000 1.000000\n}\n"
		"scene_node camNode\n{\n\tattach_to RootNode\n\torientation 0.000000 0.000000 0.000000 1.000000\n\tposition 0.000000 0.000000 0.000000\n\tscale 1.000000 1.000000 1.000000\n}\n"
		"camera cam\n{\n\tparent camNode\n\tviewport 3d\n}\n"
		"light bulb\n{\n\tparent B\n\ttype point_light\n\tposition 0.000000 0.000000 0.000000\n\tambient 1.000000 1.000000 1.000000\n\tdiffuse 0.500000 0.250000 1.000000\n"
		"\tspecular 1.000000 1.000000 1.000000\n\tattenuation 1.000000 0.200000 0.000000\n}\n"
		"object cube\n{\n\tparent A\n\tmesh cubeMesh\n\t{\n\t\tfile cubeMesh.tmsh\n\t}\n}\n"
		"object empty\n{\n}\n",
		TrivetTest::TempFolder::ReadAll( l_strPath ) );

	// The mesh file beside the text holds the mesh.
	Trivet3D::MeshLoader l_loader;
	std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_loader.LoadFromFile( nullptr, m_folder.File( "cubeMesh.tmsh" ) );
	ASSERT_TRUE( l_pMesh );
	EXPECT_EQ( "cubeMesh", l_pMesh->GetName() );
	// The face count shows that the file holds the geometry and not just the mesh's name.
	EXPECT_EQ( l_pCube->GetMesh()->GetNbFaces(), l_pMesh->GetNbFaces() );
}

// Written text read back by the script parser and written again: the same text, with the root camera and
// the ambient light.
TEST_F( Scene, TextFormReadsBackThroughTheScriptParser )
{
	Trivet3D::ScenePtr l_pScene = NewScene( "Text" );
	Populate( *l_pScene );
	l_pScene->SetAmbientLight( Trivet::Math::Colour( 0.125f, 0.25f, 0.5f, 0.75f ) );
	// With this one gone, both remaining geometries sit on a node and have a mesh.
	l_pScene->RemoveGeometry( l_pScene->GetGeometry( "loose" ) );
	std::string const l_strPath = m_folder.File( "scene.tscn" );
	{
		File l_file( l_strPath, File::eWrite );
		ASSERT_TRUE( l_pScene->Write( l_file ) );
	}
	std::string l_strFirst = TrivetTest::TempFolder::ReadAll( l_strPath );

	// A separate manager starts with no meshes, so they have to come from the files written beside
	// the text.
	Trivet3D::SceneManager l_other;
	// The parser is given only the manager, and the parsed content is looked for in this scene, so
	// it is created before parsing.
	Trivet3D::ScenePtr l_pMain = l_other.CreateScene( "MainScene" );
	{
		Trivet3D::SceneFileParser l_parser( &l_other );
		File l_file( l_strPath, File::eRead );
		// The null pointer means that no node is handed in as a parent for what is parsed.
		ASSERT_TRUE( l_parser.ParseFile( l_file, SceneNodePtr() ) );
	}

	std::string const l_strSecondPath = m_folder.File( "again.tscn" );
	{
		File l_file( l_strSecondPath, File::eWrite );
		ASSERT_TRUE( l_pMain->Write( l_file ) );
	}

	// Checked separately, because the two texts would also be equal if the camera were missing
	// from both.
	EXPECT_NE( std::string::npos, l_strFirst.find( "camera cam\n" ) );
	// The angles lose digits when written with six decimals, so the comparison is between the two
	// texts and not between the two scenes.
	EXPECT_EQ( l_strFirst, TrivetTest::TempFolder::ReadAll( l_strSecondPath ) );
	// These four values fit in six decimals and are exact in binary, so they come back unchanged.
	EXPECT_EQ( l_pMain->GetAmbientLight(), Trivet::Math::Colour( 0.125f, 0.25f, 0.5f, 0.75f ) );
	ASSERT_TRUE( l_pMain->GetRootCamera() );
	EXPECT_EQ( l_pMain->GetRootCamera()->GetName(), "cam" );
	ASSERT_TRUE( l_pMain->GetRootCamera()->GetParent() );
	// Populate moved the camera from "camNode" to B, and the text has to carry that link.
	EXPECT_EQ( l_pMain->GetRootCamera()->GetParent()->GetName(), "B" );
	// The mesh pointer is set only if the mesh file named in the text was found and read.
	EXPECT_TRUE( l_pMain->GetGeometry( "cube" ) && l_pMain->GetGeometry( "cube" )->GetMesh() );
}
