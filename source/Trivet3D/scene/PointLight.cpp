/*
 * Adds three attenuation factors to a light and carries them through saving, loading, text output
 * and the renderer. They are kept in one point in the order constant, linear, quadratic, which
 * every method here relies on. Each override except _writeKind runs the base's step first and then
 * handles the factors.
 */
#include "Trivet3D/scene/PointLight.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	PointLight::PointLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, String const & p_strName )
		: PointLight( p_pScene, p_pNode, p_strName, ePoint, Point< float, 3 >( 1.0f, 0.2f, 0.0f ) )
	{
	}

	// Lets a derived light pass its own type and starting factors; the public constructor goes
	// through it as well.
	PointLight::PointLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, String const & p_strName, eLIGHT_TYPE p_eLightType, Point< float, 3 > const & p_ptAttenuation )
		: Light( p_pScene, p_pNode, p_strName, p_eLightType )
		, m_ptAttenuation( p_ptAttenuation )
	{
	}

	PointLight::PointLight( PointLight const & p_other ) = default;

	PointLight & PointLight::operator=( PointLight const & p_other ) = default;

	PointLight::~PointLight()
	{
	}

	bool PointLight::Save( File & p_file )const
	{
		return Light::Save( p_file ) && m_ptAttenuation.Save( p_file );
	}

	bool PointLight::Load( File & p_file )
	{
		// If the base part fails, the factors are not read and keep their values.
		return Light::Load( p_file ) && m_ptAttenuation.Load( p_file );
	}

	// Changes the stored factors only; the renderer receives them when _initialise next runs. The
	// other two overloads end up here.
	void PointLight::SetAttenuation( float p_fConstant, float p_fLinear, float p_fQuadratic )
	{
		m_ptAttenuation[0] = p_fConstant;
		m_ptAttenuation[1] = p_fLinear;
		m_ptAttenuation[2] = p_fQuadratic;
	}

	// The pointer must lead to at least three floats.
	void PointLight::SetAttenuation( float const * p_pAttenuation )
	{
		SetAttenuation( p_pAttenuation[0], p_pAttenuation[1], p_pAttenuation[2] );
	}

	void PointLight::SetAttenuation( Point< float, 3 > const & p_ptAttenuation )
	{
		SetAttenuation( p_ptAttenuation[0], p_ptAttenuation[1], p_ptAttenuation[2] );
	}

	void PointLight::_initialise()
	{
		Light::_initialise();

		if ( m_pRenderer )
		{
			m_pRenderer->ApplyConstantAtt( m_ptAttenuation[0] );
			m_pRenderer->ApplyLinearAtt( m_ptAttenuation[1] );
			m_pRenderer->ApplyQuadraticAtt( m_ptAttenuation[2] );
		}
	}

	bool PointLight::_writeKind( File & p_file )const
	{
		// The closing brace is written here and not in _writeAttenuation, so the latter can be
		// used where more lines follow before the block ends.
		return _writeAttenuation( p_file ) && p_file.WriteText( "}\n" ) > 0;
	}

	bool PointLight::_writeAttenuation( File & p_file )const
	{
		return p_file.Print( 256, "\tattenuation %f %f %f\n", double( m_ptAttenuation[0] ), double( m_ptAttenuation[1] ), double( m_ptAttenuation[2] ) ) > 0;
	}
}
