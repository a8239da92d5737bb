#pragma once

#include "Trivet3D/render_system/LightRenderer.h"
#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/scene/MovableObject.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Point.h"

#include <memory>

namespace Trivet3D
{
	class Scene;
	class SceneNode;

	//! A light hanging on a scene node; its renderer pushes its state to the back-end.
	/*!
	The position is the node's local position, read whenever it is asked for, so several lights may share
	a node; without a node it is what the light last had (0 once detached). The fourth value is 0 for a
	directional light and 1 for point and spot lights, as OpenGL reads a light position.
	Without a renderer, rendering, enabling and disabling do nothing.
	*/
	class Light
		: public MovableObject
		, public Renderable< Light, LightRenderer >
	{
	public:
		typedef enum
		{
			eDirectional = 0,
			ePoint = 1,
			eSpot = 2,
		} eLIGHT_TYPE;

	public:
		~Light() override;

		//! Enable, ApplyPosition, then the colours (and the kind's values).
		void Render( ePRIMITIVE_TYPE p_eDisplayMode ) override;
		//! Disable.
		void EndRender() override;
		//! Records the node and takes its position; without a node the position becomes (0, 0, 0).
		void AttachTo( SceneNode * p_pNode ) override;
		//! "light <name>\n{\n", then parent, type, position and colours as the scene script reads them.
		bool Write( Trivet::Utils::File & p_file )const override;
		//! The type (32 bits), the name, the parent node's name, then ambient, diffuse and specular (16 bytes each).
		bool Save( Trivet::Utils::File & p_file )const override;
		//! What Save wrote after the type and the name.
		bool Load( Trivet::Utils::File & p_file ) override;
		//! The renderer's Enable.
		virtual void Enable();
		//! The renderer's Disable.
		virtual void Disable();
		virtual eLIGHT_TYPE GetLightType()const { return m_eLightType; }

		//! true: Enable, ApplyPosition and the values; false: Disable.
		void SetEnabled( bool p_bEnabled );
		//! Red, green and blue; alpha is kept.
		void SetAmbient( float p_fRed, float p_fGreen, float p_fBlue );
		void SetAmbient( float const * p_pColour );
		void SetAmbient( Trivet::Math::Colour const & p_clColour );
		void SetDiffuse( float p_fRed, float p_fGreen, float p_fBlue );
		void SetDiffuse( float const * p_pColour );
		void SetDiffuse( Trivet::Math::Colour const & p_clColour );
		void SetSpecular( float p_fRed, float p_fGreen, float p_fBlue );
		void SetSpecular( float const * p_pColour );
		void SetSpecular( Trivet::Math::Colour const & p_clColour );

		Trivet::Math::Colour const & GetAmbient()const { return m_clAmbient; }
		Trivet::Math::Colour const & GetDiffuse()const { return m_clDiffuse; }
		Trivet::Math::Colour const & GetSpecular()const { return m_clSpecular; }
		//! The node's position (or the light's own without a node), and 0 or 1 for the kind.
		Trivet::Math::Point< float, 4 > GetPositionType()const;
		bool IsEnabled()const { return m_bEnabled; }

	protected:
		Light( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, Trivet::String const & p_strName, eLIGHT_TYPE p_eLightType );
		//! Shares the renderer, owns a copy of the position; hangs on no node.
		Light( Light const & p_other );
		Light & operator=( Light const & p_other );

		//! Ambient, diffuse and specular to the renderer.
		virtual void _initialise();
		//! What the kind writes after the colours, the closing brace included.
		virtual bool _writeKind( Trivet::Utils::File & p_file )const;
		//! Enable, position, values.
		void _apply();

	protected:
		bool m_bEnabled;
		Trivet::Math::Colour m_clAmbient;
		Trivet::Math::Colour m_clDiffuse;
		Trivet::Math::Colour m_clSpecular;
		//! x, y, z used without a node, and the w of the kind.
		Trivet::Math::Point< float, 4 > m_ptPositionType;
		eLIGHT_TYPE m_eLightType;
	};

	typedef std::shared_ptr< Light > LightPtr;
}
