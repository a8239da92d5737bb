/*
 * Builds scene nodes, lights, cameras and the ambient light from a scene script. Root directives
 * open a block by switching the section in the shared context, the block's directives then work on
 * the node or light held there, and "}" drops those handles and returns to the root. Nodes are
 * created as their block opens, lights when their type is read, and cameras only when their block
 * closes. Order therefore matters in a light block: parent has to come before type, and type
 * before any directive that changes the light. Values that can't be read are not applied.
 */
#include "Trivet3D/script/SceneFileParser_Scene.h"
#include "Trivet3D/script/ParserHelpers.h"

#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/Light.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SpotLight.h"
#include "Trivet3D/scene/Viewport.h"
#include "Trivet3D/script/ParseVector.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Math::Colour;
	using Trivet::Math::Point;
	using Trivet::Math::Quaternion;
	typedef SceneFileContext ScriptContext;

	namespace
	{
		//! Whether p_pNode is p_pAncestor or hangs (through its parents) under it.
		bool IsSelfOrDescendant( SceneNode const * p_pNode, SceneNode const * p_pAncestor )
		{
			bool l_bReturn = false;

			// The node itself is compared before its parents, so a node counts as its own
			// descendant. With a chain root, a, b: asking whether b is under a compares b, then a,
			// and gives true; asking whether a is under b compares a, then root, runs out of
			// parents and gives false. A null node gives false.
			while ( p_pNode && !l_bReturn )
			{
				l_bReturn = p_pNode == p_pAncestor;
				p_pNode = p_pNode->GetParent();
			}

			return l_bReturn;
		}

		// False when there is no scene or no node. Light placement uses it to refuse changes to
		// the root node of the context's scene.
		bool IsRootNode( SceneFileContextPtr const & p_pContext, SceneNode const * p_pNode )
		{
			return p_pContext->m_pScene && p_pNode && p_pContext->m_pScene->GetRootNode().get() == p_pNode;
		}

		// Guards the directives of a scene_node block, where the node is null if it could not be
		// created.
		bool CheckNode( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			return CheckDirective( p_pContext->m_pSceneNode != nullptr, "scene_node::", p_szKeyword, "Scene node not initialised.", p_pContext );
		}

		// The light stays null until a type directive has succeeded, so this also catches
		// directives written before type.
		bool CheckLight( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			return CheckDirective( p_pContext->m_pLight != nullptr, "light::", p_szKeyword, "Light not initialised. Have you set it's type ?", p_pContext );
		}

		//! Red, green and blue of a light colour; the setter keeps alpha.
		template< typename Setter >
		void ParseLightColour( String const & p_strParams, char const * p_szKeyword, SceneFileContextPtr const & p_pContext, Setter p_setter )
		{
			if ( CheckLight( p_szKeyword, p_pContext ) )
			{
				Point< float, 3 > l_ptColour;

				// The setter runs only after a full read; a bad line leaves the light's colour as
				// it was.
				if ( ParseVector( p_strParams, l_ptColour, p_pContext ) )
				{
					p_setter( *p_pContext->m_pLight, l_ptColour );
				}
			}
		}

		// Creates or fetches the light named by the block on the node chosen by parent. It uses
		// the scene without a test, so the caller must have checked it, as Parser_LightType does.
		// The kind and the light are stored together and only on success; on failure both keep
		// their earlier values.
		template< class T >
		void CreateLight( int32_t p_eType, SceneFileContextPtr const & p_pContext )
		{
			std::shared_ptr< T > l_pLight = p_pContext->m_pScene->CreateLight< T >( p_pContext->m_strName, p_pContext->m_pSceneNode );

			if ( l_pLight )
			{
				p_pContext->m_eLightType = p_eType;
				p_pContext->m_pLight = l_pLight;
			}
			else
			{
				SceneFileParser::ParseError( "Directive <light::type> : Light " + p_pContext->m_strName + " already exists with another type", p_pContext );
			}
		}
	}

	// Keywords are looked up per section, so "position" and "orientation" have one handler for
	// nodes and another for lights. Lights and cameras choose their node with "parent", while
	// nodes use "attach_to".
	void SceneFileParser::_registerSceneDirectives()
	{
		_addParser( ScriptContext::eSECTION_ROOT, "light", Parser_RootLight );
		_addParser( ScriptContext::eSECTION_ROOT, "scene_node", Parser_RootSceneNode );
		_addParser( ScriptContext::eSECTION_ROOT, "camera", Parser_RootCamera );
		_addParser( ScriptContext::eSECTION_ROOT, "ambient_light", Parser_RootAmbientLight );

		_addParser( ScriptContext::eSECTION_LIGHT, "parent", Parser_LightParent );
		_addParser( ScriptContext::eSECTION_LIGHT, "type", Parser_LightType );
		_addParser( ScriptContext::eSECTION_LIGHT, "position", Parser_LightPosition );
		_addParser( ScriptContext::eSECTION_LIGHT, "ambient", Parser_LightAmbient );
		_addParser( ScriptContext::eSECTION_LIGHT, "diffuse", Parser_LightDiffuse );
		_addParser( ScriptContext::eSECTION_LIGHT, "specular", Parser_LightSpecular );
		_addParser( ScriptContext::eSECTION_LIGHT, "attenuation", Parser_LightAttenuation );
		_addParser( ScriptContext::eSECTION_LIGHT, "cut_off", Parser_LightCutOff );
		_addParser( ScriptContext::eSECTION_LIGHT, "exponent", Parser_LightExponent );
		_addParser( ScriptContext::eSECTION_LIGHT, "orientation", Parser_LightOrientation );
		_addParser( ScriptContext::eSECTION_LIGHT, "}", Parser_LightEnd );

		_addParser( ScriptContext::eSECTION_NODE, "attach_to", Parser_NodeParent );
		_addParser( ScriptContext::eSECTION_NODE, "position", Parser_NodePosition );
		_addParser( ScriptContext::eSECTION_NODE, "orientation", Parser_NodeOrientation );
		_addParser( ScriptContext::eSECTION_NODE, "scale", Parser_NodeScale );
		_addParser( ScriptContext::eSECTION_NODE, "}", Parser_NodeEnd );

		_addParser( ScriptContext::eSECTION_CAMERA, "parent", Parser_CameraParent );
		_addParser( ScriptContext::eSECTION_CAMERA, "viewport", Parser_CameraViewport );
		_addParser( ScriptContext::eSECTION_CAMERA, "}", Parser_CameraEnd );
	}

	// Creates the node at once under the context's parent node, so every later line of the block
	// can act on it directly. An attach_to line can still move it elsewhere.
	bool Parser_RootSceneNode( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = CheckScene( "scene_node", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_NODE;
			p_pContext->m_strName = p_strParams;
			p_pContext->m_pSceneNode = p_pContext->m_pScene->CreateSceneNode( p_strParams, p_pContext->m_pParentNode.get() );
		}

		return l_bReturn;
	}

	// Only records the name. The class of the light is not known until the type directive, so
	// nothing is created yet.
	bool Parser_RootLight( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = CheckScene( "light", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_LIGHT;
			p_pContext->m_strName = p_strParams;
		}

		return l_bReturn;
	}

	// Opens the block with nothing chosen: -1 stands for no viewport mode and the node is cleared.
	// Parser_CameraEnd relies on both to tell whether the block was complete, so values from an
	// earlier block must not remain.
	bool Parser_RootCamera( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = CheckScene( "camera", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_CAMERA;
			p_pContext->m_eViewportType = -1;
			p_pContext->m_pSceneNode.reset();
			p_pContext->m_strName = p_strParams;
		}

		return l_bReturn;
	}

	// A single line and not a block: it leaves the section alone and returns false even on
	// success, where the other root directives return true once they have opened their block.
	bool Parser_RootAmbientLight( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckScene( "ambient_light", p_pContext ) )
		{
			Colour l_clColour;

			if ( ParseVector( p_strParams, l_clColour, p_pContext ) )
			{
				p_pContext->m_pScene->SetAmbientLight( l_clColour );
			}
		}

		return false;
	}

	// Moves the node under another one. An unknown name or a refused target leaves it where it was
	// created.
	bool Parser_NodeParent( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckNode( "parent", p_pContext ) )
		{
			std::shared_ptr< SceneNode > l_pParent = p_pContext->GetNode( p_strParams );

			if ( !l_pParent )
			{
				SceneFileParser::ParseError( "Directive <scene_node::parent> : Node " + p_strParams + " does not exist", p_pContext );
			}
			else if ( IsSelfOrDescendant( l_pParent.get(), p_pContext->m_pSceneNode.get() ) )
			{
				// The tree would hold a cycle.
				SceneFileParser::ParseError( "Directive <scene_node::parent> : Node " + p_strParams + " is the node itself or one of its descendants", p_pContext );
			}
			else
			{
				p_pContext->m_pSceneNode->AttachTo( l_pParent.get() );
			}
		}

		return false;
	}

	// Replaces the node's position, but only when all three numbers were read.
	bool Parser_NodePosition( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckNode( "position", p_pContext ) )
		{
			Point< float, 3 > l_ptPosition;

			if ( ParseVector( p_strParams, l_ptPosition, p_pContext ) )
			{
				p_pContext->m_pSceneNode->SetPosition( l_ptPosition );
			}
		}

		return false;
	}

	bool Parser_NodeOrientation( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckNode( "orientation", p_pContext ) )
		{
			// x, y, z, w as stored.
			Quaternion l_qOrientation;

			// The cast makes the read go straight into the quaternion through its four-float base,
			// so ParseVector expects four numbers and needs no overload for quaternions.
			if ( ParseVector( p_strParams, static_cast< Point< float, 4 > & >( l_qOrientation ), p_pContext ) )
			{
				p_pContext->m_pSceneNode->SetOrientation( l_qOrientation );
			}
		}

		return false;
	}

	bool Parser_NodeScale( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckNode( "scale", p_pContext ) )
		{
			Point< float, 3 > l_ptScale;

			if ( ParseVector( p_strParams, l_ptScale, p_pContext ) )
			{
				p_pContext->m_pSceneNode->SetScale( l_ptScale );
			}
		}

		return false;
	}

	// Releases the context's hold on the node. Clearing it also matters for a light block that
	// follows: it must not take this node as its own when it has no parent line.
	bool Parser_NodeEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_ROOT;
		p_pContext->m_pSceneNode.reset();
		p_pContext->m_strName.clear();
		return false;
	}

	// Chooses the node of the light, in one of two ways. Before type it only stores the node,
	// which CreateLight then uses. After type the light exists already and is moved over. An
	// unknown name changes nothing.
	bool Parser_LightParent( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		std::shared_ptr< SceneNode > l_pNode = p_pContext->GetNode( p_strParams );

		if ( !l_pNode )
		{
			SceneFileParser::ParseError( "Directive <light::parent> : Node " + p_strParams + " does not exist", p_pContext );
		}
		else
		{
			p_pContext->m_pSceneNode = l_pNode;

			if ( p_pContext->m_pLight )
			{
				// The light leaves its present node before it joins the new one, so that it does
				// not hang on two nodes.
				p_pContext->m_pLight->Detach();
				l_pNode->AttachObject( p_pContext->m_pLight.get() );
			}
		}

		return false;
	}

	// Creates the light of the block. The node is required first: "type spot_light" ahead of any
	// valid parent line ends in the "Light node undefined" error and creates nothing, after which
	// the colour and position lines of the block are refused too.
	bool Parser_LightType( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( !p_pContext->m_pSceneNode || !p_pContext->m_pScene )
		{
			SceneFileParser::ParseError( "Directive <light::type> : Light node undefined : " + p_strParams, p_pContext );
		}
		else if ( p_strParams == "point_light" )
		{
			CreateLight< PointLight >( Light::ePoint, p_pContext );
		}
		else if ( p_strParams == "spot_light" )
		{
			CreateLight< SpotLight >( Light::eSpot, p_pContext );
		}
		else if ( p_strParams == "directional" )
		{
			CreateLight< DirectionalLight >( Light::eDirectional, p_pContext );
		}
		else
		{
			SceneFileParser::ParseError( "Directive <light::type> : Unknown light type : " + p_strParams, p_pContext );
		}

		return false;
	}

	// Places the light by moving the node it hangs on, so anything else attached to that node is
	// affected as well. The node is asked from the light and not from the context, since the
	// light's actual parent is what counts.
	bool Parser_LightPosition( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckLight( "position", p_pContext ) )
		{
			Point< float, 3 > l_ptPosition;

			if ( ParseVector( p_strParams, l_ptPosition, p_pContext ) )
			{
				SceneNode * l_pNode = p_pContext->m_pLight->GetParent();

				if ( !l_pNode )
				{
					SceneFileParser::ParseError( "Directive <light::position> : Light node undefined", p_pContext );
				}
				else if ( IsRootNode( p_pContext, l_pNode ) )
				{
					// The temporary scene's root node does not survive the merge: a position would be lost.
					if ( l_pNode->GetPosition() != l_ptPosition )
					{
						SceneFileParser::ParseError( "Directive <light::position> : The light hangs on RootNode, give it a node of its own to place it", p_pContext );
					}
				}
				else
				{
					l_pNode->SetPosition( l_ptPosition );
				}
			}
		}

		return false;
	}

	// Ambient, diffuse and specular differ only in the setter they pass; the guard and the read of
	// three numbers are shared in ParseLightColour.
	bool Parser_LightAmbient( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseLightColour( p_strParams, "ambient", p_pContext, []( Light & p_light, Point< float, 3 > const & p_ptColour )
		{
			p_light.SetAmbient( p_ptColour[0], p_ptColour[1], p_ptColour[2] );
		} );
		return false;
	}

	bool Parser_LightDiffuse( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseLightColour( p_strParams, "diffuse", p_pContext, []( Light & p_light, Point< float, 3 > const & p_ptColour )
		{
			p_light.SetDiffuse( p_ptColour[0], p_ptColour[1], p_ptColour[2] );
		} );
		return false;
	}

	bool Parser_LightSpecular( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseLightColour( p_strParams, "specular", p_pContext, []( Light & p_light, Point< float, 3 > const & p_ptColour )
		{
			p_light.SetSpecular( p_ptColour[0], p_ptColour[1], p_ptColour[2] );
		} );
		return false;
	}

	// Applies three numbers to a spot or point light. The casts give null for a light of another
	// kind, which then reaches the error branch and stays unchanged.
	bool Parser_LightAttenuation( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckLight( "attenuation", p_pContext ) )
		{
			Point< float, 3 > l_ptAttenuation;

			if ( ParseVector( p_strParams, l_ptAttenuation, p_pContext ) )
			{
				// The light held decides, not the last type keyword: a reused name may be of another kind.
				if ( std::shared_ptr< SpotLight > l_pSpot = std::dynamic_pointer_cast< SpotLight >( p_pContext->m_pLight ) )
				{
					l_pSpot->SetAttenuation( l_ptAttenuation );
				}
				else if ( std::shared_ptr< PointLight > l_pPoint = std::dynamic_pointer_cast< PointLight >( p_pContext->m_pLight ) )
				{
					l_pPoint->SetAttenuation( l_ptAttenuation );
				}
				else
				{
					SceneFileParser::ParseError( "Directive <light::attenuation> : Wrong type of light to apply attenuation components, needs spotlight or pointlight", p_pContext );
				}
			}
		}

		return false;
	}

	// Takes one number, for spot lights only. It is tested for being finite before the kind of
	// light is looked at, so an infinite or NaN value never gets to SetCutOff and a line produces
	// one error at most.
	bool Parser_LightCutOff( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckLight( "cut_off", p_pContext ) )
		{
			float l_fValue = p_strParams.ToFloat();

			if ( !CheckFinite( l_fValue, p_strParams, p_pContext, "Directive <light::cut_off> : " ) )
			{
				// Reported.
			}
			else if ( std::shared_ptr< SpotLight > l_pSpot = std::dynamic_pointer_cast< SpotLight >( p_pContext->m_pLight ) )
			{
				l_pSpot->SetCutOff( l_fValue );
			}
			else
			{
				SceneFileParser::ParseError( "Directive <light::cut_off> : Wrong type of light to apply a cut off, needs spotlight", p_pContext );
			}
		}

		return false;
	}

	// Follows the same steps as the cut off: finite value first, then the spot light cast, then
	// the setter.
	bool Parser_LightExponent( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckLight( "exponent", p_pContext ) )
		{
			float l_fValue = p_strParams.ToFloat();

			if ( !CheckFinite( l_fValue, p_strParams, p_pContext, "Directive <light::exponent> : " ) )
			{
				// Reported.
			}
			else if ( std::shared_ptr< SpotLight > l_pSpot = std::dynamic_pointer_cast< SpotLight >( p_pContext->m_pLight ) )
			{
				l_pSpot->SetExponent( l_fValue );
			}
			else
			{
				SceneFileParser::ParseError( "Directive <light::exponent> : Wrong type of light to apply an exponent, needs spotlight", p_pContext );
			}
		}

		return false;
	}

	// Turns the node of a spot light. The kind is tested before the node, so a light of the wrong
	// kind gets that message even when it also hangs on the root.
	bool Parser_LightOrientation( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckLight( "orientation", p_pContext ) )
		{
			Quaternion l_qOrientation;

			if ( ParseVector( p_strParams, static_cast< Point< float, 4 > & >( l_qOrientation ), p_pContext ) )
			{
				SceneNode * l_pNode = p_pContext->m_pLight->GetParent();

				if ( !std::dynamic_pointer_cast< SpotLight >( p_pContext->m_pLight ) )
				{
					SceneFileParser::ParseError( "Directive <light::orientation> : Wrong type of light to apply an orientation, needs spotlight", p_pContext );
				}
				else if ( !l_pNode )
				{
					SceneFileParser::ParseError( "Directive <light::orientation> : Light node undefined", p_pContext );
				}
				else if ( IsRootNode( p_pContext, l_pNode ) )
				{
					SceneFileParser::ParseError( "Directive <light::orientation> : The light hangs on RootNode, give it a node of its own to turn it", p_pContext );
				}
				else
				{
					// This goes through Rotate, where a scene_node block uses SetOrientation; the
					// two calls are not interchangeable when editing either handler.
					l_pNode->Rotate( l_qOrientation );
				}
			}
		}

		return false;
	}

	// Clears all that the block put in the context. With the light gone, a later block can't
	// change it before its own type line; with the node gone, that block has to name its own
	// parent.
	bool Parser_LightEnd( String &, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_eSection = ScriptContext::eSECTION_ROOT;
		p_pContext->m_pLight.reset();
		p_pContext->m_strName.clear();
		p_pContext->m_pSceneNode.reset();
		return false;
	}

	// Only remembers the node, since the camera does not exist before "}". With several parent
	// lines the last valid one wins, and an unknown name keeps the earlier choice.
	bool Parser_CameraParent( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		std::shared_ptr< SceneNode > l_pNode = p_pContext->GetNode( p_strParams );

		if ( l_pNode )
		{
			p_pContext->m_pSceneNode = l_pNode;
		}
		else
		{
			SceneFileParser::ParseError( "Directive <camera::parent> : Node " + p_strParams + " does not exist", p_pContext );
		}

		return false;
	}

	// Accepts "3d" or "2d". An empty or unknown value is reported and leaves the mode as it was,
	// which is still -1 if no valid line came before.
	bool Parser_CameraViewport( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( p_strParams.empty() )
		{
			SceneFileParser::ParseError( "Directive <camera::viewport> : Wrong number of arguments", p_pContext );
		}
		else if ( p_strParams == "3d" )
		{
			p_pContext->m_eViewportType = Viewport::e3DView;
		}
		else if ( p_strParams == "2d" )
		{
			p_pContext->m_eViewportType = Viewport::e2DView;
		}
		else
		{
			SceneFileParser::ParseError( "Directive <camera::viewport> : Unknown viemport mode : " + p_strParams, p_pContext );
		}

		return false;
	}

	// Creates the camera once scene, node and viewport mode are all there; the parent and viewport
	// lines may come in either order. If one is missing, no camera is made and the block just
	// closes.
	bool Parser_CameraEnd( String &, SceneFileContextPtr p_pContext )
	{
		if ( p_pContext->m_pScene && p_pContext->m_pSceneNode && p_pContext->m_eViewportType != -1 )
		{
			// The mode is kept as an integer so that -1 can mark it as unset; the test above keeps
			// that value out of this cast.
			p_pContext->m_pScene->CreateCamera( p_pContext->m_strName, 100, 100, p_pContext->m_pSceneNode, Viewport::eTYPE( p_pContext->m_eViewportType ) );
		}

		p_pContext->m_eViewportType = -1;
		p_pContext->m_pSceneNode.reset();
		p_pContext->m_eSection = ScriptContext::eSECTION_ROOT;
		return false;
	}
}
