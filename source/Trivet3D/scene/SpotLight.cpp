/*
 * Adds an exponent and a cut-off to a point light and carries them along three paths: to the
 * renderer, to binary files and to the text form. Each path handles the inherited part first, then
 * the two values, exponent before cut-off.
 */
#include "Trivet3D/scene/SpotLight.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	SpotLight::SpotLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, String const & p_strName )
		: PointLight( p_pScene, p_pNode, p_strName, eSpot, Point< float, 3 >( 1.0f, 0.0f, 0.0f ) )
		, m_fExponent( 0.0f )
		, m_fCutOff( 180.0f )
	{
	}

	SpotLight::SpotLight( SpotLight const & p_other ) = default;

	SpotLight & SpotLight::operator=( SpotLight const & p_other ) = default;

	SpotLight::~SpotLight()
	{
	}

	void SpotLight::Render( ePRIMITIVE_TYPE )
	{
		if ( m_pRenderer )
		{
			m_pRenderer->Enable();
			m_pRenderer->ApplyPosition();
			m_pRenderer->ApplyOrientation();
			_initialise();
		}
	}

	bool SpotLight::Save( File & p_file )const
	{
		return PointLight::Save( p_file ) && p_file.Write( m_fExponent ) && p_file.Write( m_fCutOff );
	}

	bool SpotLight::Load( File & p_file )
	{
		// Reads in the order Save writes; the first failure ends the chain, and values already
		// read stay changed.
		return PointLight::Load( p_file ) && p_file.Read( m_fExponent ) && p_file.Read( m_fCutOff );
	}

	void SpotLight::_initialise()
	{
		PointLight::_initialise();

		if ( m_pRenderer )
		{
			m_pRenderer->ApplyExponent( m_fExponent );
			m_pRenderer->ApplyCutOff( m_fCutOff );
		}
	}

	bool SpotLight::_writeKind( File & p_file )const
	{
		// The brace closes the light's section, so further values go before it.
		return _writeAttenuation( p_file )
			&& p_file.Print( 256, "\texponent %f\n", double( m_fExponent ) ) > 0
			&& p_file.Print( 256, "\tcut_off %f\n", double( m_fCutOff ) ) > 0
			&& p_file.WriteText( "}\n" ) > 0;
	}
}
