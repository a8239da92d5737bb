/*
 * Parses scripts made of nodes, lights, cameras and ambient light, and checks the objects that end
 * up in the main scene along with the exact errors and warnings logged. A refused directive does
 * not stop a parse, so tests expect success from the parse and a list of reports from the same
 * script. Objects are then looked up by name and compared with the values in the script. One test
 * parses while another thread draws the scene, and the last one calls the directive functions
 * directly on a context that has no objects.
 */
#include "ScriptFixture.h"

#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Viewport.h"
#include "Trivet3D/script/SceneFileParser_Scene.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Quaternion.h"

#include <atomic>
#include <chrono>
#include <thread>

using Trivet::String;
using Trivet::Math::Colour;
using Trivet3D::SceneFileContextPtr;
using TrivetTest::P3;

namespace
{
	// An alias is enough because these tests add no state to the fixture; TEST_F uses it as the
	// name of the suite.
	typedef TrivetTest::ScriptFixture SceneDirectives;

	// Lines count from 1 at the top of the script, and the number is that of the directive
	// refused.
	std::string Error( int p_iLine, std::string const & p_strText )
	{
		return "Error Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	// Unlike an error, a warning goes with a directive that still takes effect, as with the
	// four-component diffuse below.
	std::string Warning( int p_iLine, std::string const & p_strText )
	{
		return "Warning Line #" + std::to_string( p_iLine ) + " / " + p_strText;
	}

	// Indices 0 to 3 are x, y, z and w. The tolerance absorbs float rounding, but the signs have
	// to match: a quaternion and its negative turn a node the same way and still differ here.
	void ExpectQuaternion( Trivet::Math::Quaternion const & p_qValue, float x, float y, float z, float w )
	{
		EXPECT_NEAR( p_qValue[0], x, 1e-6f );
		EXPECT_NEAR( p_qValue[1], y, 1e-6f );
		EXPECT_NEAR( p_qValue[2], z, 1e-6f );
		EXPECT_NEAR( p_qValue[3], w, 1e-6f );
	}
}

TEST_F( SceneDirectives, TheScriptBuildsItsNodesLightsAndCameras )
{
	// The script is a file of the source tree and not text in the test, hence a parser of its own.
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	ASSERT_TRUE( l_parser.ParseFile( String( TrivetTest::SourceFolder() + "/tests/data/scripts/scene_graph.tscn" ), Trivet3D::SceneNodePtr() ) );
	EXPECT_TRUE( Reports().empty() );
	ExpectAllInMainScene();

	// GetParent gives a plain pointer, so parents are compared with raw addresses throughout.
	Trivet3D::SceneNode * l_pRoot = m_pMainScene->GetRootNode().get();
	Trivet3D::SceneNodePtr l_pBase = Node( "Base" );
	ASSERT_TRUE( l_pBase );
	EXPECT_EQ( l_pBase->GetParent(), l_pRoot );
	EXPECT_EQ( l_pBase->GetPosition(), P3( 1.0f, 2.0f, 3.0f ) );
	// x, y, z, w in the order of the script.
	ExpectQuaternion( l_pBase->GetOrientation(), 0.0f, 0.0f, 0.6f, 0.8f );
	EXPECT_EQ( l_pBase->GetScale(), P3( 2.0f, 2.0f, 2.0f ) );
	ASSERT_TRUE( Node( "Child" ) );
	EXPECT_EQ( Node( "Child" )->GetParent(), l_pBase.get() );
	EXPECT_EQ( Node( "Child" )->GetPosition(), P3( 0.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( Node( "Child" )->GetScale(), P3( 1.0f, 0.5f, 1.0f ) );
	ASSERT_TRUE( Node( "GrandChild" ) );
	EXPECT_EQ( Node( "GrandChild" )->GetParent(), Node( "Child" ).get() );
	ASSERT_TRUE( Node( "Moved" ) );
	EXPECT_EQ( Node( "Moved" )->GetParent(), l_pRoot );

	Trivet3D::LightPtr l_pSun = FindLight( "Sun" );
	ASSERT_TRUE( l_pSun );
	EXPECT_TRUE( std::dynamic_pointer_cast< Trivet3D::DirectionalLight >( l_pSun ) );
	EXPECT_EQ( l_pSun->GetLightType(), Trivet3D::Light::eDirectional );
	EXPECT_EQ( l_pSun->GetParent(), l_pRoot );
	// Red, green and blue from the script; alpha as the light was built.
	EXPECT_EQ( l_pSun->GetDiffuse(), Colour( 1.0f, 0.75f, 0.5f, 0.0f ) );
	// Specular starts with alpha 1 where this light's diffuse starts with 0. The starting alpha
	// also depends on the kind of light: the diffuse of the point light C further down has 1.
	EXPECT_EQ( l_pSun->GetSpecular(), Colour( 0.5f, 0.25f, 0.125f, 1.0f ) );

	// The cast gives null for a missing light and for one of another class, so the one assertion
	// below covers both.
	std::shared_ptr< Trivet3D::PointLight > l_pBulb = std::dynamic_pointer_cast< Trivet3D::PointLight >( FindLight( "Bulb" ) );
	ASSERT_TRUE( l_pBulb );
	EXPECT_EQ( l_pBulb->GetLightType(), Trivet3D::Light::ePoint );
	EXPECT_EQ( l_pBulb->GetParent(), Node( "BulbNode" ).get() );
	// A light takes its place from the node it hangs on, so the position is read from BulbNode and
	// not from the light.
	EXPECT_EQ( Node( "BulbNode" )->GetPosition(), P3( 4.0f, 5.0f, 6.0f ) );
	EXPECT_EQ( l_pBulb->GetAmbient(), Colour( 0.1f, 0.2f, 0.3f, 1.0f ) );
	EXPECT_EQ( l_pBulb->GetAttenuation(), P3( 1.0f, 0.5f, 0.25f ) );

	std::shared_ptr< Trivet3D::SpotLight > l_pSpot = std::dynamic_pointer_cast< Trivet3D::SpotLight >( FindLight( "Spot" ) );
	ASSERT_TRUE( l_pSpot );
	EXPECT_EQ( l_pSpot->GetLightType(), Trivet3D::Light::eSpot );
	EXPECT_FLOAT_EQ( l_pSpot->GetCutOff(), 30.0f );
	EXPECT_FLOAT_EQ( l_pSpot->GetExponent(), 2.5f );
	EXPECT_EQ( l_pSpot->GetAttenuation(), P3( 1.0f, 0.0f, 0.125f ) );
	ASSERT_TRUE( Node( "SpotNode" ) );
	EXPECT_EQ( Node( "SpotNode" )->GetParent(), l_pBase.get() );
	// The spot light's direction is likewise found on its node. 0.6 and 0.8 make a unit
	// quaternion, as 0.36 + 0.64 = 1.
	ExpectQuaternion( Node( "SpotNode" )->GetOrientation(), 0.0f, 0.6f, 0.0f, 0.8f );

	Trivet3D::Scene::CameraPtr l_pCam = FindCamera( "Cam" );
	ASSERT_TRUE( l_pCam );
	EXPECT_EQ( l_pCam->GetParent(), l_pBase.get() );
	EXPECT_EQ( l_pCam->GetViewport()->GetType(), Trivet3D::Viewport::e3DView );
	EXPECT_EQ( l_pCam->GetWidth(), 100u );
	EXPECT_EQ( l_pCam->GetHeight(), 100u );
	Trivet3D::Scene::CameraPtr l_pFlat = FindCamera( "Flat" );
	ASSERT_TRUE( l_pFlat );
	EXPECT_EQ( l_pFlat->GetParent(), l_pRoot );
	EXPECT_EQ( l_pFlat->GetViewport()->GetType(), Trivet3D::Viewport::e2DView );

	EXPECT_EQ( m_pMainScene->GetAmbientLight(), Colour( 0.2f, 0.3f, 0.4f, 1.0f ) );
}

TEST_F( SceneDirectives, TheFirstCameraOfAScriptIsItsSceneRootCamera )
{
	// Without a main scene the objects stay in the temporary scene, where they can be seen as built.
	Trivet3D::SceneManager l_manager;
	Trivet3D::SceneFileParser l_parser( &l_manager );
	// The parse returns false because there is no main scene to merge into, not because of an
	// error in the script; the objects it made are still there to look at.
	EXPECT_FALSE( l_parser.ParseFile( String( m_folder.Write( "cameras.tscn", "camera First\n{\n\tparent RootNode\n\tviewport 3d\n}\ncamera Second\n{\n\tparent RootNode\n\tviewport 3d\n}\n" ) ), Trivet3D::SceneNodePtr() ) );
	Trivet3D::ScenePtr l_pTemporary = l_manager.GetElementByName( "TmpScene" );
	ASSERT_TRUE( l_pTemporary );
	ASSERT_TRUE( l_pTemporary->GetRootCamera() );
	// The second camera must not take the place of the first.
	EXPECT_EQ( l_pTemporary->GetRootCamera()->GetName(), "First" );
}

TEST_F( SceneDirectives, LightBlocksReportWhatTheyCannotDo )
{
	struct Case
	{
		// Goes into the trace, to tell which script failed.
		std::string m_strName;
		std::string m_strScript;
		// The full list in script order, so an extra report fails the case just as a missing one
		// does.
		std::vector< std::string > m_arrayReports;
	};
	std::string const l_strNode = "scene_node N\n{\n}\n";
	// The type directive creates the light and needs the parent first, so a block must give
	// parent, type, then the rest; after a refused type, later directives find no light.
	// Attenuation counts its numbers before it looks at the kind of light: on a directional light
	// "1 2" reports the count and "1 2 3" the kind. On the root node "position 0 0 0" passes
	// without a report, as it asks for no move, while "position 1 0 0" is refused.
	std::vector< Case > const l_cases =
	{
		{ "type before parent", "light L\n{\n\ttype point_light\n\tparent RootNode\n\tdiffuse 1 1 1\n}\n",
			{
				Error( 3, "Directive <light::type> : Light node undefined : point_light" ),
				Error( 5, "Directive <light::diffuse> : Light not initialised. Have you set it's type ?" ),
			} },
		{ "spot directives on a point light", l_strNode + "light L\n{\n\tparent N\n\ttype point_light\n\tcut_off 20\n\texponent 2\n\torientation 0 0 0 1\n}\n",
			{
				Error( 8, "Directive <light::cut_off> : Wrong type of light to apply a cut off, needs spotlight" ),
				Error( 9, "Directive <light::exponent> : Wrong type of light to apply an exponent, needs spotlight" ),
				Error( 10, "Directive <light::orientation> : Wrong type of light to apply an orientation, needs spotlight" ),
			} },
		{ "attenuation", l_strNode + "light L\n{\n\tparent N\n\ttype directional\n\tattenuation 1 2\n\tattenuation 1 2 3\n}\n",
			{
				Error( 8, "Wrong number of args" ),
				Error( 9, "Directive <light::attenuation> : Wrong type of light to apply attenuation components, needs spotlight or pointlight" ),
			} },
		{ "unknown type and node", "light L\n{\n\tparent Nowhere\n\tparent RootNode\n\ttype sun\n\tposition 1 2 3\n}\n",
			{
				Error( 3, "Directive <light::parent> : Node Nowhere does not exist" ),
				Error( 5, "Directive <light::type> : Unknown light type : sun" ),
				Error( 6, "Directive <light::position> : Light not initialised. Have you set it's type ?" ),
			} },
		{ "a reused name of another kind", l_strNode + "light D\n{\n\tparent N\n\ttype directional\n}\nlight D\n{\n\tparent N\n\ttype point_light\n\tattenuation 1 2 3\n\tspecular 0 0 0\n}\n",
			{
				Error( 12, "Directive <light::type> : Light D already exists with another type" ),
				Error( 13, "Directive <light::attenuation> : Light not initialised. Have you set it's type ?" ),
				Error( 14, "Directive <light::specular> : Light not initialised. Have you set it's type ?" ),
			} },
		{ "placing a light on the root node", "light R\n{\n\tparent RootNode\n\ttype spot_light\n\tposition 0 0 0\n\tposition 1 0 0\n\torientation 0 1 0 0\n}\n",
			{
				Error( 6, "Directive <light::position> : The light hangs on RootNode, give it a node of its own to place it" ),
				Error( 7, "Directive <light::orientation> : The light hangs on RootNode, give it a node of its own to turn it" ),
			} },
		{ "four colour components", l_strNode + "light C\n{\n\tparent N\n\ttype point_light\n\tdiffuse 0.5 0.5 0.5 0\n}\n",
			{
				Warning( 8, "More arguments than needed, keeping only the first ones" ),
			} },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strName );
		m_log.Clear();
		// The scripts reuse names: the point light L of one case would make the directional L of
		// the next fail with "already exists with another type".
		m_pMainScene->ClearScene();
		// True even for the scripts full of errors, as the parse carries on past them.
		EXPECT_TRUE( Parse( l_case.m_strScript ) );
		EXPECT_EQ( Reports(), l_case.m_arrayReports );
	}

	// The light of the first block kept its kind; the alpha of a colour is not the script's.
	m_pMainScene->ClearScene();
	// The loop has cleared this scene since, so the script is run again. The index is the row in
	// the table above and must follow if rows are added or moved.
	Parse( l_cases[4].m_strScript );
	ASSERT_TRUE( FindLight( "D" ) );
	EXPECT_EQ( FindLight( "D" )->GetLightType(), Trivet3D::Light::eDirectional );
	// The second block asked for specular 0 0 0; the value the light was built with shows that
	// nothing of that block reached it.
	EXPECT_EQ( FindLight( "D" )->GetSpecular(), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	m_pMainScene->ClearScene();
	Parse( l_cases[6].m_strScript );
	ASSERT_TRUE( FindLight( "C" ) );
	// The script's fourth number was 0; it was dropped with a warning and the alpha stayed at 1.
	EXPECT_EQ( FindLight( "C" )->GetDiffuse(), Colour( 0.5f, 0.5f, 0.5f, 1.0f ) );
	// L comes from earlier cases of the loop, so its absence shows that ClearScene removes lights
	// as well.
	EXPECT_FALSE( FindLight( "L" ) );
}

TEST_F( SceneDirectives, NodesRefuseUnknownParentsAndCycles )
{
	ASSERT_TRUE( Parse(
		"scene_node A\n"
		"{\n"
		"\tattach_to A\n"
		"\tattach_to Nowhere\n"
		"\tposition 1 2 3\n"
		"}\n"
		"scene_node B\n"
		"{\n"
		"\tattach_to A\n"
		"}\n"
		"scene_node C\n"
		"{\n"
		"\tattach_to B\n"
		"}\n"
		"scene_node A\n"
		"{\n"
		"\tattach_to C\n"
		"\tscale 3 3 3\n"
		"}\n" ) );

	// The reports call the directive scene_node::parent although the script spells it attach_to.
	EXPECT_EQ( Reports(), ( std::vector< std::string >
	{
		Error( 3, "Directive <scene_node::parent> : Node A is the node itself or one of its descendants" ),
		Error( 4, "Directive <scene_node::parent> : Node Nowhere does not exist" ),
		Error( 17, "Directive <scene_node::parent> : Node C is the node itself or one of its descendants" ),
	} ) );
	// The second block of a name goes on with the node of the first.
	ASSERT_TRUE( Node( "A" ) );
	// The three refusals left A where a node without attach_to goes, directly under the root.
	EXPECT_EQ( Node( "A" )->GetParent(), m_pMainScene->GetRootNode().get() );
	EXPECT_EQ( Node( "A" )->GetPosition(), P3( 1.0f, 2.0f, 3.0f ) );
	EXPECT_EQ( Node( "A" )->GetScale(), P3( 3.0f, 3.0f, 3.0f ) );
	EXPECT_EQ( Node( "C" )->GetParent(), Node( "B" ).get() );
	EXPECT_EQ( Node( "B" )->GetParent(), Node( "A" ).get() );
}

TEST_F( SceneDirectives, RootNodesGoUnderTheNodeGivenToTheParse )
{
	// The holder has to be in the main scene before the parse, which is handed the node itself and
	// not its name.
	Trivet3D::SceneNodePtr l_pHolder = m_pMainScene->CreateSceneNode( "Holder" );
	ASSERT_TRUE( Parse( "scene_node Inner\n{\n\tposition 1 1 1\n}\nscene_node Deeper\n{\n\tattach_to Inner\n}\n", "held.tscn", l_pHolder ) );

	EXPECT_TRUE( Reports().empty() );
	ASSERT_TRUE( Node( "Inner" ) );
	EXPECT_EQ( Node( "Inner" )->GetParent(), l_pHolder.get() );
	// The holder takes the nodes that name no parent; one that names its own stays there.
	EXPECT_EQ( Node( "Deeper" )->GetParent(), Node( "Inner" ).get() );
	ExpectAllInMainScene();
}

// A script parsed into a node of the scene another thread draws: the drawn scene changes only under its
// lock (ThreadSanitizer sees any other access), and every script ends on the node.
TEST_F( SceneDirectives, AScriptParsedIntoANodeOfTheDrawnScene )
{
	Trivet3D::SceneNodePtr l_pHolder = m_pMainScene->CreateSceneNode( "Holder" );
	// The flag and the frame count are used by both threads outside the scene's lock, so they have
	// to be atomic.
	std::atomic< bool > l_bDone( false );
	std::atomic< int > l_iFrames( 0 );
	// Captures by reference, so the thread must be joined before these locals go out of scope.
	std::thread l_renderer( [&]()
	{
		while ( !l_bDone )
		{
			// Plays the part of a render loop: the lists are rebuilt when a script has changed the
			// scene, and then the frame is drawn.
			if ( m_pMainScene->HasChanged() )
			{
				m_pMainScene->CreateList( Trivet3D::eSmooth, false );
			}

			m_pMainScene->Render( Trivet3D::eTriangles, 0.0f );
			// Counted after Render, so the number stands for finished frames.
			++l_iFrames;
			// The pause leaves the parsing thread room to get at the scene between frames.
			std::this_thread::sleep_for( std::chrono::microseconds( 50 ) );
		}
	} );
	int const l_iScripts = 6;

	for ( int i = 0; i < l_iScripts; ++i )
	{
		std::string const l_strIndex = std::to_string( i );
		// For i = 2 this makes Inner2 at (1, 2, 2), Deeper2 under it, the light L2 on Deeper2 and
		// the object O2, which names no parent. The index keeps those names apart, while the mesh
		// is called M in each script, which must not cause a report.
		ASSERT_TRUE( Parse(
			"scene_node Inner" + l_strIndex + "\n{\n\tposition 1 2 " + l_strIndex + "\n}\n"
			"scene_node Deeper" + l_strIndex + "\n{\n\tattach_to Inner" + l_strIndex + "\n\tscale 2 2 2\n}\n"
			"light L" + l_strIndex + "\n{\n\tparent Deeper" + l_strIndex + "\n\ttype point_light\n\tdiffuse 1 0 0\n}\n"
			"object O" + l_strIndex + "\n{\n\tmesh M\n\t{\n\t\ttype custom\n\t\tsubmesh\n\t\t{\n"
			"\t\t\tvertex 0 0 0\n\t\t\tvertex 1 0 0\n\t\t\tvertex 0 1 0\n"
			"\t\t\tsmoothing_group\n\t\t\t{\n\t\t\t\tface 0 1 2\n\t\t\t}\n\t\t}\n\t}\n}\n",
			"drawn" + l_strIndex + ".tscn", l_pHolder ) );
	}

	// The scripts may be done before the other thread has drawn much; waiting for five frames
	// makes sure that drawing really took place.
	while ( l_iFrames < 5 )
	{
		std::this_thread::yield();
	}

	// The flag has to be set before the join, or the loop would never end. After the join this
	// thread is alone with the scene and can read it freely.
	l_bDone = true;
	l_renderer.join();
	EXPECT_EQ( Reports(), std::vector< std::string >() );

	for ( int i = 0; i < l_iScripts; ++i )
	{
		std::string const l_strIndex = std::to_string( i );
		SCOPED_TRACE( l_strIndex );
		ASSERT_TRUE( Node( "Inner" + l_strIndex ) && Node( "Deeper" + l_strIndex ) );
		EXPECT_EQ( Node( "Inner" + l_strIndex )->GetParent(), l_pHolder.get() );
		EXPECT_EQ( Node( "Inner" + l_strIndex )->GetPosition(), P3( 1.0f, 2.0f, float( i ) ) );
		EXPECT_EQ( Node( "Deeper" + l_strIndex )->GetParent(), Node( "Inner" + l_strIndex ).get() );
		ASSERT_TRUE( FindLight( "L" + l_strIndex ) );
		EXPECT_EQ( FindLight( "L" + l_strIndex )->GetParent(), Node( "Deeper" + l_strIndex ).get() );
		Trivet3D::GeometryPtr l_pGeometry = m_pMainScene->GetGeometry( "O" + l_strIndex );
		ASSERT_TRUE( l_pGeometry );
		// An object without a parent goes under the node given to the parse, just as a scene node
		// does.
		EXPECT_EQ( l_pGeometry->GetParent(), l_pHolder.get() );
	}

	ExpectAllInMainScene();
}

TEST_F( SceneDirectives, CamerasNeedANodeAndAViewport )
{
	// The viewport directive is what creates the camera, and it needs both a parent set before it
	// and a known mode.
	ASSERT_TRUE( Parse(
		"camera NoParent\n"
		"{\n"
		"\tviewport 3d\n"
		"}\n"
		"camera Bad\n"
		"{\n"
		"\tparent Nowhere\n"
		"\tparent RootNode\n"
		"\tviewport 3D\n"
		"\tviewport\n"
		"}\n"
		"camera Good\n"
		"{\n"
		"\tparent RootNode\n"
		"\tviewport 2d\n"
		"}\n" ) );

	// The block without a parent adds no report; it just leaves no camera. Modes are
	// case-sensitive: "3d" is accepted elsewhere, "3D" is refused here.
	EXPECT_EQ( Reports(), ( std::vector< std::string >
	{
		Error( 7, "Directive <camera::parent> : Node Nowhere does not exist" ),
		Error( 9, "Directive <camera::viewport> : Unknown viemport mode : 3D" ),
		Error( 10, "Directive <camera::viewport> : Wrong number of arguments" ),
	} ) );
	EXPECT_FALSE( FindCamera( "NoParent" ) );
	EXPECT_FALSE( FindCamera( "Bad" ) );
	ASSERT_TRUE( FindCamera( "Good" ) );
	EXPECT_EQ( FindCamera( "Good" )->GetViewport()->GetType(), Trivet3D::Viewport::e2DView );
}

TEST_F( SceneDirectives, AmbientLightNeedsFourNumbers )
{
	// A colour set beforehand shows that the refused directive leaves the old value alone instead
	// of resetting it.
	Colour const l_clAmbient( 0.5f, 0.5f, 0.5f, 0.5f );
	m_pMainScene->SetAmbientLight( l_clAmbient );
	// Three numbers are enough for the colours of a light, but the ambient light of the scene
	// needs its alpha as well.
	ASSERT_TRUE( Parse( "ambient_light 1 1 1\n" ) );

	EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 1, "Wrong number of args" ) } ) );
	EXPECT_EQ( m_pMainScene->GetAmbientLight(), l_clAmbient );
}

TEST_F( SceneDirectives, DirectivesWithoutTheirObjectReportIt )
{
	typedef bool ( * Directive )( String &, SceneFileContextPtr );
	struct Case
	{
		// Called straight from the table, without the parser's lookup by section and name.
		Directive m_pfnDirective;
		std::string m_strReport;
	};
	// The parent directives of lights and cameras need no object of their own: they take the whole
	// parameter text as a node name, so they report that node "1 2 3 4" does not exist. The
	// light's type directive misses its node before it looks at the type, and quotes the text
	// unread.
	std::vector< Case > const l_cases =
	{
		{ Trivet3D::Parser_RootSceneNode, "Directive <scene_node> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_RootLight, "Directive <light> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_RootCamera, "Directive <camera> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_RootAmbientLight, "Directive <ambient_light> : No scene initialised. Enter a scene name" },
		{ Trivet3D::Parser_NodeParent, "Directive <scene_node::parent> : Scene node not initialised." },
		{ Trivet3D::Parser_NodePosition, "Directive <scene_node::position> : Scene node not initialised." },
		{ Trivet3D::Parser_NodeOrientation, "Directive <scene_node::orientation> : Scene node not initialised." },
		{ Trivet3D::Parser_NodeScale, "Directive <scene_node::scale> : Scene node not initialised." },
		{ Trivet3D::Parser_LightPosition, "Directive <light::position> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightAmbient, "Directive <light::ambient> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightDiffuse, "Directive <light::diffuse> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightSpecular, "Directive <light::specular> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightAttenuation, "Directive <light::attenuation> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightCutOff, "Directive <light::cut_off> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightExponent, "Directive <light::exponent> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightOrientation, "Directive <light::orientation> : Light not initialised. Have you set it's type ?" },
		{ Trivet3D::Parser_LightType, "Directive <light::type> : Light node undefined : 1 2 3 4" },
		{ Trivet3D::Parser_LightParent, "Directive <light::parent> : Node 1 2 3 4 does not exist" },
		{ Trivet3D::Parser_CameraParent, "Directive <camera::parent> : Node 1 2 3 4 does not exist" },
	};
	// Used for its context alone; nothing is parsed, so it holds no scene, node or light.
	Trivet3D::SceneFileParser l_parser( m_pManager.get() );
	SceneFileContextPtr l_pContext = l_parser.GetContext();
	// No parse is counting lines here, so the number expected in the reports is set by hand.
	l_pContext->m_ullLine = 42;

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_strReport );
		m_log.Clear();
		// Built again for each directive, which may change it. Four numbers satisfy even
		// orientation. For position, which takes three, a second report about surplus arguments
		// would mean that the numbers were read before the missing object was noticed.
		String l_strParams( "1 2 3 4" );
		EXPECT_FALSE( l_case.m_pfnDirective( l_strParams, l_pContext ) );
		EXPECT_EQ( Reports(), ( std::vector< std::string >{ Error( 42, l_case.m_strReport ) } ) );
		// A directive that failed must not enter its section, or the lines after it would be read
		// with the wrong grammar.
		EXPECT_EQ( l_pContext->m_eSection, Trivet3D::SceneFileContext::eSECTION_ROOT );
	}
}
