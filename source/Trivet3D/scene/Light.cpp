/*
 * Keeps a light's type, colours and position and passes them to its renderer; without a renderer
 * those calls do nothing. Render and SetEnabled( true ) both go through _apply, which enables the
 * light and sends its position and colours, while EndRender and SetEnabled( false ) disable it.
 * The colour setters only store values, which the renderer is told of at the next _apply. The
 * position comes from the parent node when there is one, and from the stored point otherwise.
 */
#include "Trivet3D/scene/Light.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/File.h"

#include <cstdint>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// Alpha is left out of the text. The result is true only if Print reports something
		// written, which lets Write chain its calls and stop at the first failure.
		bool WriteColour( File & p_file, char const * p_szKeyword, Colour const & p_clColour )
		{
			return p_file.Print( 256, "\t%s %f %f %f\n", p_szKeyword, double( p_clColour[0] ), double( p_clColour[1] ), double( p_clColour[2] ) ) > 0;
		}
	}

	// The fourth component of the position carries the kind of light, 0 for a directional one and
	// 1 for the others; later position changes leave it alone.
	Light::Light( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, String const & p_strName, eLIGHT_TYPE p_eLightType )
		: MovableObject( p_pScene, p_strName, eLight )
		, Renderable< Light, LightRenderer >( this )
		, m_bEnabled( false )
		, m_clAmbient( 1.0f, 1.0f, 1.0f, 1.0f )
		, m_clDiffuse( 0.0f, 0.0f, 0.0f, 1.0f )
		, m_clSpecular( 1.0f, 1.0f, 1.0f, 1.0f )
		, m_ptPositionType( 0.0f, 0.0f, 0.0f, p_eLightType == eDirectional ? 0.0f : 1.0f )
		, m_eLightType( p_eLightType )
	{
		// The node only ever asks a light for its type; a light is drawn by its scene once registered.
		_attachOnBuild( p_pNode.get() );
	}

	// The position is read through GetPositionType because the other's stored point may lag behind
	// its node: AttachTo fills it once and it does not follow the node's moves.
	Light::Light( Light const & p_other )
		: MovableObject( p_other )
		, Renderable< Light, LightRenderer >( this, p_other )
		, m_bEnabled( p_other.m_bEnabled )
		, m_clAmbient( p_other.m_clAmbient )
		, m_clDiffuse( p_other.m_clDiffuse )
		, m_clSpecular( p_other.m_clSpecular )
		, m_ptPositionType( p_other.GetPositionType() )
		, m_eLightType( p_other.m_eLightType )
	{
	}

	Light & Light::operator=( Light const & p_other )
	{
		if ( this != &p_other )
		{
			MovableObject::operator=( p_other );
			Renderable< Light, LightRenderer >::operator=( p_other );
			m_bEnabled = p_other.m_bEnabled;
			m_clAmbient = p_other.m_clAmbient;
			m_clDiffuse = p_other.m_clDiffuse;
			m_clSpecular = p_other.m_clSpecular;
			m_ptPositionType = p_other.GetPositionType();
			m_eLightType = p_other.m_eLightType;
		}

		return *this;
	}

	Light::~Light()
	{
	}

	void Light::Render( ePRIMITIVE_TYPE )
	{
		_apply();
	}

	void Light::EndRender()
	{
		Disable();
	}

	void Light::AttachTo( SceneNode * p_pNode )
	{
		MovableObject::AttachTo( p_pNode );

		// Stops at 3 to keep the fourth component. Detaching puts the stored position back at the
		// origin, not at the node's last place.
		for ( uint32_t i = 0; i < 3; ++i )
		{
			m_ptPositionType[i] = p_pNode ? p_pNode->GetPosition()[i] : 0.0f;
		}
	}

	bool Light::Write( File & p_file )const
	{
		Logger::LogMessage( "Writing Light " + m_strName );
		// Opens a block that stays open through the lines below; _writeKind closes it, so it has
		// to come last.
		bool l_bReturn = p_file.WriteText( "light " + m_strName + "\n{\n" ) > 0 && MovableObject::Write( p_file );

		if ( l_bReturn )
		{
			switch ( m_eLightType )
			{
			case eDirectional:
				l_bReturn = p_file.WriteText( "\ttype directional\n" ) > 0;
				break;

			case ePoint:
				l_bReturn = p_file.WriteText( "\ttype point_light\n" ) > 0;
				break;

			case eSpot:
				l_bReturn = p_file.WriteText( "\ttype spot_light\n" ) > 0;
				break;
			}
		}

		if ( l_bReturn )
		{
			// The current position, from the node if there is one. The fourth component is not
			// written, since the type line already tells it.
			Point< float, 4 > l_ptPosition = GetPositionType();
			l_bReturn = p_file.Print( 256, "\tposition %f %f %f\n", double( l_ptPosition[0] ), double( l_ptPosition[1] ), double( l_ptPosition[2] ) ) > 0;
		}

		return l_bReturn
			&& WriteColour( p_file, "ambient", m_clAmbient )
			&& WriteColour( p_file, "diffuse", m_clDiffuse )
			&& WriteColour( p_file, "specular", m_clSpecular )
			&& _writeKind( p_file );
	}

	// The type and name precede the MovableObject record, and Load begins at that record: whoever
	// loads a light must have read these two first.
	bool Light::Save( File & p_file )const
	{
		return p_file.Write( int32_t( m_eLightType ) )
			&& p_file.Write( m_strName )
			&& MovableObject::Save( p_file )
			&& m_clAmbient.Save( p_file )
			&& m_clDiffuse.Save( p_file )
			&& m_clSpecular.Save( p_file );
	}

	bool Light::Load( File & p_file )
	{
		return MovableObject::Load( p_file )
			&& m_clAmbient.Load( p_file )
			&& m_clDiffuse.Load( p_file )
			&& m_clSpecular.Load( p_file );
	}

	// Acts on the renderer alone: m_bEnabled stays as it was, and neither position nor colours are
	// sent.
	void Light::Enable()
	{
		if ( m_pRenderer )
		{
			m_pRenderer->Enable();
		}
	}

	void Light::Disable()
	{
		if ( m_pRenderer )
		{
			m_pRenderer->Disable();
		}
	}

	// Takes effect at once rather than at the next Render, so it has to be called where the
	// renderer may be used.
	void Light::SetEnabled( bool p_bEnabled )
	{
		m_bEnabled = p_bEnabled;

		if ( p_bEnabled )
		{
			_apply();
		}
		else
		{
			Disable();
		}
	}

	// Alpha keeps its value, here and in the diffuse and specular setters.
	void Light::SetAmbient( float p_fRed, float p_fGreen, float p_fBlue )
	{
		m_clAmbient[0] = p_fRed;
		m_clAmbient[1] = p_fGreen;
		m_clAmbient[2] = p_fBlue;
	}

	// Reads three floats, so the pointer must not be null and must have that many behind it.
	void Light::SetAmbient( float const * p_pColour )
	{
		SetAmbient( p_pColour[0], p_pColour[1], p_pColour[2] );
	}

	// The alpha of the given colour is ignored.
	void Light::SetAmbient( Colour const & p_clColour )
	{
		SetAmbient( p_clColour[0], p_clColour[1], p_clColour[2] );
	}

	void Light::SetDiffuse( float p_fRed, float p_fGreen, float p_fBlue )
	{
		m_clDiffuse[0] = p_fRed;
		m_clDiffuse[1] = p_fGreen;
		m_clDiffuse[2] = p_fBlue;
	}

	void Light::SetDiffuse( float const * p_pColour )
	{
		SetDiffuse( p_pColour[0], p_pColour[1], p_pColour[2] );
	}

	void Light::SetDiffuse( Colour const & p_clColour )
	{
		SetDiffuse( p_clColour[0], p_clColour[1], p_clColour[2] );
	}

	void Light::SetSpecular( float p_fRed, float p_fGreen, float p_fBlue )
	{
		m_clSpecular[0] = p_fRed;
		m_clSpecular[1] = p_fGreen;
		m_clSpecular[2] = p_fBlue;
	}

	void Light::SetSpecular( float const * p_pColour )
	{
		SetSpecular( p_pColour[0], p_pColour[1], p_pColour[2] );
	}

	void Light::SetSpecular( Colour const & p_clColour )
	{
		SetSpecular( p_clColour[0], p_clColour[1], p_clColour[2] );
	}

	// The node's position replaces x, y and z, and the fourth component is kept: a point light
	// stored as (0, 0, 0, 1) on a node at (2, 5, 1) gives (2, 5, 1, 1).
	Point< float, 4 > Light::GetPositionType()const
	{
		Point< float, 4 > l_ptReturn( m_ptPositionType );

		if ( SceneNode const * l_pNode = GetParent() )
		{
			l_ptReturn[0] = l_pNode->GetPosition()[0];
			l_ptReturn[1] = l_pNode->GetPosition()[1];
			l_ptReturn[2] = l_pNode->GetPosition()[2];
		}

		return l_ptReturn;
	}

	// Sends the colours only; _apply sends the position just before calling it.
	void Light::_initialise()
	{
		if ( m_pRenderer )
		{
			m_pRenderer->ApplyAmbient();
			m_pRenderer->ApplyDiffuse();
			m_pRenderer->ApplySpecular();
		}
	}

	bool Light::_writeKind( File & p_file )const
	{
		return p_file.WriteText( "}\n" ) > 0;
	}

	void Light::_apply()
	{
		if ( m_pRenderer )
		{
			m_pRenderer->Enable();
			m_pRenderer->ApplyPosition();
			_initialise();
		}
	}
}
